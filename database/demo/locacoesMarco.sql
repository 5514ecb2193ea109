-- Demo rentals of March 2025, each on its own new piece of equipment. Rental 6 (contract 10234,
-- FILIAL CENTRO): a wheelchair from 03/03, returned on 12/03. Rental 7 (contract 10234, FILIAL CENTRO):
-- a hospital bed from 05/03, still out; its May invoice was deleted. Rental 8 (contract 10235, FILIAL
-- SÃO CRISTÓVÃO): a shower chair from 07/03, returned on 13/03. Rental 9 (contract 10233, FILIAL
-- JARDIM AMÉRICA): a walker from 11/03, due back on 12/03 and still out. Every March invoice is paid;
-- the rest fall due later.
INSERT INTO dbo.estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flVenda, vlVenda, flParcelado,
                         flDesativado, idTipoItem, idGrupo)
VALUES ('CADEIRA DE RODAS', 'SOL-0201', 1, 1, 39.90, 0, NULL, 0, 0, 4, 27),
       ('CAMA HOSPITALAR', 'SOL-0202', 1, 1, 89.90, 0, NULL, 0, 0, 4, 27),
       ('ANDADOR', 'SOL-0203', 1, 1, 19.90, 0, NULL, 0, 0, 4, 27),
       ('CADEIRA DE BANHO', 'SOL-0204', 1, 1, 24.90, 0, NULL, 0, 0, 4, 27);
GO
INSERT INTO dbo.estItemLocal (idItem, idLocal, qtAtual, flSemContagem)
SELECT I.idItem, L.idLocal, K.qtAtual, 0
FROM (SELECT 'SOL-0201' AS cdTombamento, 'FILIAL CENTRO' AS nmFilial, 1 AS qtAtual
      UNION ALL SELECT 'SOL-0202', 'FILIAL CENTRO', 0
      UNION ALL SELECT 'SOL-0203', 'FILIAL JARDIM AMÉRICA', 0
      UNION ALL SELECT 'SOL-0204', 'FILIAL SÃO CRISTÓVÃO', 1) K
INNER JOIN dbo.estItem I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
INNER JOIN dbo.estLocal L ON L.idFilial = F.idFilial AND L.flDesativado = 0;
GO
INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
SELECT I.idItemLocal, K.idTipoMovimento, 1, I.vlLocacao, K.dtMovimento, U.idPessoa
FROM (SELECT 1 AS nnOrdem, 'SOL-0201' AS cdTombamento, 1 AS idTipoMovimento,
             '2025-03-03 09:00:00.000' AS dtMovimento
      UNION ALL SELECT 2, 'SOL-0202', 1, '2025-03-05 10:15:00.000'
      UNION ALL SELECT 3, 'SOL-0204', 1, '2025-03-07 15:40:00.000'
      UNION ALL SELECT 4, 'SOL-0203', 1, '2025-03-11 08:30:00.000'
      UNION ALL SELECT 5, 'SOL-0201', 2, '2025-03-12 14:20:00.000'
      UNION ALL SELECT 6, 'SOL-0204', 2, '2025-03-13 09:00:00.000') K
INNER JOIN dbo.vwItemLocal I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.segUsuario U ON U.nmLogin = 'admin'
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvLocacao (cdLocacao, idContrato, idFilial, idMovimento, dtLocacao, dtValidade, dtPrevisaoDevolucao,
                            dtDevolucao, nmPessoaDevolve, vlCobrado, idPessoaSolicitante, idLogradouroSolicitante,
                            nnEnderecoSolicitante, dsComplementoEndSolicitante, cpfSolicitante,
                            cdTelefoneSolicitante, idPessoaUtiliza, Bonificacao, nnEnderecoTitular,
                            nmUsuarioConectado, idUsuario)
SELECT K.cdLocacao, C.idContrato, C.idFilial, M.idMovimento, K.dtLocacao, K.dtValidade, K.dtValidade,
       K.dtDevolucao, CASE WHEN K.dtDevolucao IS NULL THEN NULL ELSE P.nmPessoa END, I.vlLocacao, C.idPessoa,
       C.idLogradouroReside, C.nnEnderecoReside, C.dsComplementoReside, PF.cdCPF, P.cdTelefones, C.idPessoa, 0,
       C.nnEnderecoReside, U.nmLogin, U.idPessoa
FROM (SELECT 6 AS cdLocacao, 10234 AS cdContrato, 'SOL-0201' AS cdTombamento,
             '2025-03-03 00:00:00.000' AS dtLocacao, '2025-06-03 00:00:00.000' AS dtValidade,
             '2025-03-12 14:20:00.000' AS dtDevolucao
      UNION ALL SELECT 7, 10234, 'SOL-0202', '2025-03-05 00:00:00.000', '2025-06-05 00:00:00.000', NULL
      UNION ALL SELECT 8, 10235, 'SOL-0204', '2025-03-07 00:00:00.000', '2025-04-07 00:00:00.000',
                       '2025-03-13 09:00:00.000'
      UNION ALL SELECT 9, 10233, 'SOL-0203', '2025-03-11 00:00:00.000', '2025-05-11 00:00:00.000', NULL) K
INNER JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = C.idPessoa
LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa
INNER JOIN dbo.vwItemLocal I ON I.cdTombamento = K.cdTombamento
INNER JOIN dbo.estMovimento M ON M.idItemLocal = I.idItemLocal AND M.idTipoMovimento = 1
INNER JOIN dbo.segUsuario U ON U.nmLogin = 'admin'
ORDER BY K.cdLocacao;
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano,
                           idPessoaBaixa, idFilialBaixa, idTipoFatura, flExcluida)
SELECT L.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, L.vlCobrado, 0,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.vlCobrado END, 0,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.idUsuario END,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE L.idFilial END, 2, K.flExcluida
FROM (SELECT 1 AS nnOrdem, 6 AS cdLocacao, '03/2025' AS cdReferencia, '2025-03-03 00:00:00.000' AS dtVencimento,
             '2025-03-03 09:05:00.000' AS dtPago, 0 AS flExcluida
      UNION ALL SELECT 2, 7, '03/2025', '2025-03-05 00:00:00.000', '2025-03-05 10:20:00.000', 0
      UNION ALL SELECT 3, 7, '04/2025', '2025-04-05 00:00:00.000', NULL, 0
      UNION ALL SELECT 4, 7, '05/2025', '2025-05-05 00:00:00.000', NULL, 1
      UNION ALL SELECT 5, 8, '03/2025', '2025-03-07 00:00:00.000', '2025-03-07 15:45:00.000', 0
      UNION ALL SELECT 6, 9, '03/2025', '2025-03-11 00:00:00.000', '2025-03-11 08:35:00.000', 0
      UNION ALL SELECT 7, 9, '04/2025', '2025-04-11 00:00:00.000', NULL, 0) K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura)
SELECT L.idLocacao, F.idFatura
FROM dbo.slvLocacao L
INNER JOIN dbo.cntFatura F ON F.idContrato = L.idContrato AND F.idTipoFatura = 2
    AND F.dtVencimento >= L.dtLocacao AND F.vlFatura = L.vlCobrado
WHERE L.cdLocacao IN (6, 7, 8, 9)
  AND NOT EXISTS (SELECT 1 FROM dbo.slvFaturaLocacao X WHERE X.idFatura = F.idFatura);
GO
UPDATE dbo.slvLocacao SET dtPrevisaoDevolucao = '2025-03-12 00:00:00.000' WHERE cdLocacao = 9;
GO
