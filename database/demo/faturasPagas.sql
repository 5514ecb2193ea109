-- Demo settlements to reverse: rental 2 (contract 10232) has its January invoice paid by two payments
-- with a document each (a cheque and a PIX) and its February invoice still open; the first invoice of
-- sale 1 was settled without documents. All were settled by admin at FILIAL CENTRO.
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano,
                           idPessoaBaixa, idFilialBaixa, idTipoFatura)
SELECT L.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, L.vlCobrado, 0, K.vlPago, 0, K.idPessoaBaixa,
       K.idFilialBaixa, 2
FROM (SELECT 1 AS nnOrdem, '01/2025' AS cdReferencia, '2025-01-20 00:00:00.000' AS dtVencimento,
             '2025-01-20 10:05:00.000' AS dtPago, 89.90 AS vlPago, U.idPessoa AS idPessoaBaixa,
             F.idFilial AS idFilialBaixa
      FROM dbo.segUsuario U, dbo.tbgFilial F
      WHERE U.nmLogin = 'admin' AND F.nmFilial = 'FILIAL CENTRO'
      UNION ALL SELECT 2, '02/2025', '2025-02-20 00:00:00.000', NULL, NULL, NULL, NULL) K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = 2
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura)
SELECT L.idLocacao, F.idFatura
FROM dbo.slvLocacao L
INNER JOIN dbo.cntFatura F ON F.idContrato = L.idContrato AND F.idTipoFatura = 2
WHERE L.cdLocacao = 2 AND NOT EXISTS (SELECT 1 FROM dbo.slvFaturaLocacao X WHERE X.idFatura = F.idFatura);
GO
INSERT INTO dbo.tbgPagamento (dtPagamento, vlPagamento, idUsuario)
SELECT K.dtPagamento, K.vlPagamento, U.idPessoa
FROM (SELECT 1 AS nnOrdem, '2025-01-20 10:05:00.000' AS dtPagamento, 50.00 AS vlPagamento
      UNION ALL SELECT 2, '2025-01-20 10:06:00.000', 39.90) K
INNER JOIN dbo.segUsuario U ON U.nmLogin = 'admin'
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, idBancoDeposito,
                                 dtDeposito, nmDepositante)
SELECT P.idPagamento, K.idFormaPagamento, P.vlPagamento, K.dsObservacoes, K.idBancoDeposito, K.dtDeposito,
       K.nmDepositante
FROM (SELECT '2025-01-20 10:05:00.000' AS dtPagamento, 1 AS idFormaPagamento, 'CHEQUE 000123' AS dsObservacoes,
             NULL AS idBancoDeposito, NULL AS dtDeposito, NULL AS nmDepositante
      UNION ALL SELECT '2025-01-20 10:06:00.000', 3, 'PIX', 237, '2025-01-20 00:00:00.000',
                       'CARLA FERREIRA SANTOS') K
INNER JOIN dbo.tbgPagamento P ON P.dtPagamento = K.dtPagamento;
GO
INSERT INTO dbo.tbgFaturaPagamento (idFatura, idPagamento)
SELECT F.idFatura, P.idPagamento
FROM dbo.slvLocacao L
INNER JOIN dbo.slvFaturaLocacao FL ON FL.idLocacao = L.idLocacao
INNER JOIN dbo.cntFatura F ON F.idFatura = FL.idFatura AND F.dtPago IS NOT NULL
INNER JOIN dbo.tbgPagamento P ON P.dtPagamento IN ('2025-01-20 10:05:00.000', '2025-01-20 10:06:00.000')
WHERE L.cdLocacao = 2;
GO
UPDATE dbo.cntFatura
SET dtPago = '2025-02-14 10:25:00.000', vlPago = vlFatura,
    idPessoaBaixa = (SELECT U.idPessoa FROM dbo.segUsuario U WHERE U.nmLogin = 'admin'),
    idFilialBaixa = (SELECT F.idFilial FROM dbo.tbgFilial F WHERE F.nmFilial = 'FILIAL CENTRO')
WHERE cdReferencia = '02/2025'
  AND idFatura IN (SELECT FV.idFatura FROM dbo.slvFaturaVenda FV
                   INNER JOIN dbo.slvVenda V ON V.idVenda = FV.idVenda
                   WHERE V.cdVenda = 1);
GO
