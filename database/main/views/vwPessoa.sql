-- A person with its natural-person part (absent for legal persons, whose natural columns are Null) and
-- its legal-person part (cdCNPJ). nmPessoaOriginal is the name as registered; nmPessoa is the same name.
CREATE VIEW dbo.vwPessoa
AS
SELECT P.idPessoa,
       P.nmPessoa,
       P.nmPessoa AS nmPessoaOriginal,
       P.dsNomeSocial,
       P.dsApelido,
       P.flPessoaFisica,
       PF.idGenero,
       PF.flMasculino,
       P.cdTelefones,
       P.cdFoneSMS,
       P.dsEmail,
       PF.dtNascimento,
       PF.dtFalecimento,
       PF.cdCPF,
       PF.cdRG,
       PF.idEstadoCivil,
       PF.idProfissao,
       PF.idTipoAposentadoria,
       PF.idCidadeNascimento,
       PF.idReligiao,
       PJ.cdCNPJ
FROM dbo.tbgPessoa P
LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa
LEFT JOIN dbo.tbgPessoaJuridica PJ ON PJ.idPessoa = P.idPessoa;
GO
