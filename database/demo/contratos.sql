-- Demo plan contracts: four natural-person holders (from pessoas.sql) and a company, with dependants of
-- several ages (one deceased), residence addresses in Goiânia and Anápolis, their plan services and a
-- few invoices (contract 10233 has two overdue). idStatusAdimplenciaComercial: 1 up to date, 2 in arrears.
INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, dsNomeSocial, cdTelefones)
VALUES ('MARIA APARECIDA PEREIRA', 1, NULL, '(62) 3295-1174'),
       ('PEDRO HENRIQUE PEREIRA', 1, NULL, '(62) 98233-4410'),
       ('HELENA PEREIRA', 1, NULL, NULL),
       ('CARLA FERREIRA SANTOS', 1, NULL, '(62) 99127-5530'),
       ('JOÃO VITOR LIMA SANTOS', 1, NULL, NULL),
       ('ANDRÉ ALMEIDA ROCHA', 1, 'ANDREA ALMEIDA ROCHA', '(62) 99310-2287'),
       ('MARCOS ANTÔNIO SILVA', 1, NULL, '(62) 98410-7765'),
       ('FERNANDA SILVA COSTA', 1, NULL, '(62) 99552-0193'),
       ('CONSTRUTORA HORIZONTE LTDA', 0, NULL, '(62) 3316-2200');
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, cdRG, dtNascimento, dtFalecimento, flMasculino, idGenero)
SELECT P.idPessoa, F.cdCPF, F.cdRG, F.dtNascimento, F.dtFalecimento, F.flMasculino, F.idGenero
FROM (SELECT 'MARIA APARECIDA PEREIRA' AS nmPessoa, '41827365080' AS cdCPF, '1876532' AS cdRG,
             '1954-02-11 00:00:00.000' AS dtNascimento, NULL AS dtFalecimento, 0 AS flMasculino, 2 AS idGenero
      UNION ALL SELECT 'PEDRO HENRIQUE PEREIRA', '60391584251', '7120384', '2009-06-25 00:00:00.000', NULL, 1, 1
      UNION ALL SELECT 'HELENA PEREIRA', '27504819379', '0381276', '1925-04-02 00:00:00.000',
                       '2023-08-19 00:00:00.000', 0, 2
      UNION ALL SELECT 'CARLA FERREIRA SANTOS', '83160492796', '6820415', '2006-11-30 00:00:00.000', NULL, 0, 2
      UNION ALL SELECT 'JOÃO VITOR LIMA SANTOS', '19473605820', NULL, '2015-03-02 00:00:00.000', NULL, 1, 1
      UNION ALL SELECT 'ANDRÉ ALMEIDA ROCHA', '56038271490', '5930127', '2001-07-19 00:00:00.000', NULL, 1, 2
      UNION ALL SELECT 'MARCOS ANTÔNIO SILVA', '94721536070', '3318409', '1980-10-03 00:00:00.000', NULL, 1, 1
      UNION ALL SELECT 'FERNANDA SILVA COSTA', '30286914506', '4870263', '1990-12-12 00:00:00.000', NULL, 0, 2) F
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = F.nmPessoa;
GO
INSERT INTO dbo.tbgPessoaJuridica (idPessoa, cdCNPJ)
SELECT P.idPessoa, '27415638000140' FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'CONSTRUTORA HORIZONTE LTDA';
GO
INSERT INTO dbo.cntContrato (cdContrato, idPessoa, idCliente, idFilial, idStatus, idStatusAdimplenciaComercial,
                             dtAdesao, idLogradouroReside, nnEnderecoReside, dsComplementoReside, dsPontoRefReside,
                             idLogradouroCobra, nnEnderecoCobra, dsComplementoCobra, dsPontoRefCobra)
SELECT K.cdContrato, P.idPessoa, K.idCliente, F.idFilial, 1, K.idStatusAdimplenciaComercial, K.dtAdesao,
       L.idLogradouro, K.nnEndereco, K.dsComplemento, K.dsPontoRef,
       L.idLogradouro, K.nnEndereco, K.dsComplemento, K.dsPontoRef
FROM (SELECT 10231 AS cdContrato, 'JOSÉ CARLOS PEREIRA' AS nmPessoa, 5531 AS idCliente, 'FILIAL CENTRO' AS nmFilial,
             1 AS idStatusAdimplenciaComercial, '2012-05-10 00:00:00.000' AS dtAdesao, 'RUA T-30' AS nmLogradouro,
             '120' AS nnEndereco, 'QD. 45 LT. 12' AS dsComplemento, 'PRÓXIMO À PRAÇA T-25' AS dsPontoRef
      UNION ALL SELECT 10232, 'ANTÔNIA FERREIRA LIMA', 6120, 'FILIAL SÃO CRISTÓVÃO', 1, '2015-09-01 00:00:00.000',
                       'RUA BARÃO DO RIO BRANCO', '845', NULL, 'EM FRENTE AO MERCADO MUNICIPAL'
      UNION ALL SELECT 10233, 'LUCAS SOUZA ARAÚJO', NULL, 'FILIAL JARDIM AMÉRICA', 2, '2023-02-15 00:00:00.000',
                       'RUA C-149', '77', 'CASA 2', NULL
      UNION ALL SELECT 10234, 'BEATRIZ ALMEIDA ROCHA', 7002, 'FILIAL CENTRO', 1, '2017-06-20 00:00:00.000',
                       'AVENIDA REPÚBLICA DO LÍBANO', '1500', 'APTO 804', NULL
      UNION ALL SELECT 10235, 'CONSTRUTORA HORIZONTE LTDA', 6988, 'FILIAL SÃO CRISTÓVÃO', 1,
                       '2019-01-07 00:00:00.000', 'RUA PRINCIPAL', '10', 'GALPÃO 3', 'SAÍDA PARA GOIÂNIA') K
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = K.nmPessoa
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
INNER JOIN dbo.tbgLogradouro L ON L.nmLogradouro = K.nmLogradouro;
GO
-- Dependants live with the holder, except Carla.
INSERT INTO dbo.cntDependente (idContrato, idPessoa, flAdicional, idLogradouroReside, nnEnderecoReside,
                               dsComplementoReside, dsPontoRefReside)
SELECT C.idContrato, P.idPessoa, D.flAdicional, C.idLogradouroReside, C.nnEnderecoReside, C.dsComplementoReside,
       C.dsPontoRefReside
FROM (SELECT 10231 AS cdContrato, 'MARIA APARECIDA PEREIRA' AS nmPessoa, 0 AS flAdicional
      UNION ALL SELECT 10231, 'PEDRO HENRIQUE PEREIRA', 0
      UNION ALL SELECT 10231, 'HELENA PEREIRA', 1
      UNION ALL SELECT 10232, 'CARLA FERREIRA SANTOS', 0
      UNION ALL SELECT 10232, 'JOÃO VITOR LIMA SANTOS', 0
      UNION ALL SELECT 10234, 'ANDRÉ ALMEIDA ROCHA', 0
      UNION ALL SELECT 10235, 'MARCOS ANTÔNIO SILVA', 0
      UNION ALL SELECT 10235, 'FERNANDA SILVA COSTA', 0) D
INNER JOIN dbo.cntContrato C ON C.cdContrato = D.cdContrato
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = D.nmPessoa;
GO
UPDATE dbo.cntDependente
SET idLogradouroReside = (SELECT L.idLogradouro FROM dbo.tbgLogradouro L WHERE L.nmLogradouro = 'AVENIDA GOIÁS'),
    nnEnderecoReside = '300', dsComplementoReside = 'APTO 12', dsPontoRefReside = NULL
WHERE idPessoa = (SELECT P.idPessoa FROM dbo.tbgPessoa P WHERE P.nmPessoa = 'CARLA FERREIRA SANTOS');
GO
INSERT INTO dbo.cntServico (dsServico, vlServico, vlServicoNovo, flPorDependente, vlDependenteAdicional,
                            vlDependenteAdicionalNovo, flTaxaTemporaria, flCobrancaIndividual, flUnico,
                            flTaxaDoFunerario, qtBonusSolvena)
VALUES ('PLANO SOLVENA FAMÍLIA', 89.90, 94.90, 0, 12.00, 13.00, 0, 0, 1, 0, 2),
       ('PLANO SOLVENA EMPRESARIAL', 249.00, 259.00, 0, 15.00, 16.00, 0, 0, 1, 0, 1),
       ('TAXA DO FUNERÁRIO', 5.00, 5.50, 0, 0, 0, 0, 0, 0, 1, NULL);
GO
INSERT INTO dbo.cntServicoContrato (idContrato, idServico, cdRefInicio, cdRefFim)
SELECT C.idContrato, S.idServico, NULL, NULL
FROM (SELECT 10231 AS cdContrato, 'PLANO SOLVENA FAMÍLIA' AS dsServico
      UNION ALL SELECT 10231, 'TAXA DO FUNERÁRIO'
      UNION ALL SELECT 10232, 'PLANO SOLVENA FAMÍLIA'
      UNION ALL SELECT 10233, 'PLANO SOLVENA FAMÍLIA'
      UNION ALL SELECT 10234, 'PLANO SOLVENA FAMÍLIA'
      UNION ALL SELECT 10235, 'PLANO SOLVENA EMPRESARIAL') K
INNER JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
INNER JOIN dbo.cntServico S ON S.dsServico = K.dsServico;
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, flPlano, idFilialBaixa)
SELECT C.idContrato, I.cdReferencia, I.dtVencimento, I.dtPago, I.vlFatura, I.vlPago, 1,
       CASE WHEN I.dtPago IS NULL THEN NULL ELSE C.idFilial END
FROM (SELECT 10231 AS cdContrato, '01/2025' AS cdReferencia, '2025-01-10 00:00:00.000' AS dtVencimento,
             '2025-01-08 14:20:00.000' AS dtPago, 101.90 AS vlFatura, 101.90 AS vlPago
      UNION ALL SELECT 10231, '02/2025', '2025-02-10 00:00:00.000', '2025-02-10 09:05:00.000', 101.90, 101.90
      UNION ALL SELECT 10233, '12/2024', '2024-12-10 00:00:00.000', '2024-12-09 16:40:00.000', 89.90, 89.90
      UNION ALL SELECT 10233, '01/2025', '2025-01-10 00:00:00.000', NULL, 89.90, NULL
      UNION ALL SELECT 10233, '02/2025', '2025-02-10 00:00:00.000', NULL, 89.90, NULL) I
INNER JOIN dbo.cntContrato C ON C.cdContrato = I.cdContrato;
GO
