-- The operation codes that the registers, dialogs and the sale register check besides the main menu's, and
-- the codes that narrow the cash report. Every code that opens or enables something is granted to the
-- administrators; the narrowing codes are granted to nobody, so the administrator sees every user and period.
INSERT INTO dbo.segOperacao (cdOperacao, nmOperacao)
VALUES (1003, 'Cadastro - Alterar Locação'),
       (10032, 'Venda - Solicitação e Acompanhamento de Exclusão'),
       (10033, 'Venda - Cancelar Venda'),
       (102011000, 'Cadastro - Estado'),
       (102011001, 'Cadastro - Estado - Incluir'),
       (102011002, 'Cadastro - Estado - Alterar'),
       (102011005, 'Cadastro - Estado - Excluir'),
       (102012000, 'Cadastro - Cidade'),
       (102012001, 'Cadastro - Cidade - Incluir'),
       (102012002, 'Cadastro - Cidade - Alterar'),
       (102012005, 'Cadastro - Cidade - Excluir'),
       (102013000, 'Cadastro - Bairro e Distrito'),
       (102013001, 'Cadastro - Bairro e Distrito - Incluir'),
       (102013002, 'Cadastro - Bairro e Distrito - Alterar'),
       (102013005, 'Cadastro - Bairro e Distrito - Excluir'),
       (102014001, 'Cadastro - Logradouro - Incluir'),
       (102014002, 'Cadastro - Logradouro - Alterar'),
       (102014005, 'Cadastro - Logradouro - Excluir'),
       (102014010, 'Cadastro - Endereços - Homologar'),
       (102022001, 'Cadastro - Pessoa Física - Incluir'),
       (102022002, 'Cadastro - Pessoa Física - Alterar'),
       (102022005, 'Cadastro - Pessoa Física - Excluir'),
       (102024000, 'Cadastro - Profissão'),
       (102024001, 'Cadastro - Profissão - Incluir'),
       (102024002, 'Cadastro - Profissão - Alterar'),
       (102024005, 'Cadastro - Profissão - Excluir'),
       (102025000, 'Cadastro - Estado Civil'),
       (102025001, 'Cadastro - Estado Civil - Incluir'),
       (102025002, 'Cadastro - Estado Civil - Alterar'),
       (102025005, 'Cadastro - Estado Civil - Excluir'),
       (102030121, 'Cadastro - Tipo de Aposentadoria - Incluir'),
       (102030122, 'Cadastro - Tipo de Aposentadoria - Alterar'),
       (102030125, 'Cadastro - Tipo de Aposentadoria - Excluir'),
       (109000162, 'Expediente - Solicitar Tempo Extra'),
       (105010004, 'Caixa Analítico - Somente o Próprio Usuário'),
       (105340010, 'Caixa Analítico - Limitado a Um Dia'),
       (107051032, 'Caixa Analítico - Limitado a Trinta Dias');
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo = 'ADMINISTRADORES SOLVENA'
  AND O.cdOperacao NOT IN (105010004, 105340010, 107051032)
  AND NOT EXISTS (SELECT 1 FROM dbo.segOperacaoGrupo X WHERE X.idGrupo = G.idGrupo AND X.idOperacao = O.idOperacao);
GO
