-- Demo addresses printed on the branches' papers: each branch's street, number and company
-- registration number, the company's legal name, the pictures 14 and 18 of the booklets' headers, and
-- an open reservation (number 5, after the four of the reservation demo) of rental 1's wheelchair
-- (SOL-0002), which its return points out (recorded by no demo user, so that no login is reminded of it
-- as an old reservation).
UPDATE dbo.tbgFilial
SET idLogradouro = (SELECT L.idLogradouro FROM dbo.tbgLogradouro L WHERE L.nmLogradouro = 'AVENIDA REPÚBLICA DO LÍBANO'),
    nnEndereco = '1520', cdCNPJ = '48.271.635/0001-50'
WHERE nmFilial = 'FILIAL CENTRO';
GO
UPDATE dbo.tbgFilial
SET idLogradouro = (SELECT L.idLogradouro FROM dbo.tbgLogradouro L WHERE L.nmLogradouro = 'RUA C-149'),
    nnEndereco = '310', cdCNPJ = '48.271.635/0002-31'
WHERE nmFilial = 'FILIAL JARDIM AMÉRICA';
GO
UPDATE dbo.tbgFilial
SET idLogradouro = (SELECT L.idLogradouro FROM dbo.tbgLogradouro L WHERE L.nmLogradouro = 'AVENIDA GOIÁS'),
    nnEndereco = '88', cdCNPJ = '48.271.635/0003-12'
WHERE nmFilial = 'FILIAL SÃO CRISTÓVÃO';
GO
UPDATE dbo.tbgEmpresa SET nmRazaoSocial = 'SOLVENA ASSISTÊNCIA FAMILIAR LTDA' WHERE nmFantasia = 'SOLVENA';
GO
INSERT INTO dbo.tbgimagem (idImagem, dsImagem, imagem)
VALUES (14, 'CABEÇALHO DO CARNÊ DE LOCAÇÃO',
        0x89504E470D0A1A0A0000000D49484452000000100000000808020000007F14E8C0000000124944415478DA636008994C1A1AD5400B0D002B3073816EEC43480000000049454E44AE426082),
       (18, 'CABEÇALHO DO CARNÊ DE VENDA',
        0x89504E470D0A1A0A0000000D49484452000000100000000808020000007F14E8C0000000124944415478DA6360A8B2250D8D6AA0850600F5135B816233E79D0000000049454E44AE426082);
GO
INSERT INTO dbo.slvReserva (cdReserva, dtReserva, idItemLocal, qtItem, idContrato, idPessoaReserva, dsTelefone,
                            cdStatus, idFilial, qtdMesesLocacao)
SELECT 5, '2025-03-05 14:20:00.000', I.idItemLocal, 1,
       C.idContrato, C.idPessoa, '(62) 98123-4410', 'ABERTA', I.idFilial, 1
FROM dbo.vwItemLocal I, dbo.cntContrato C
WHERE I.cdTombamento = 'SOL-0002' AND C.cdContrato = 10233;
GO
