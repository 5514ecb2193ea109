-- Demo cash of 14/03/2025: admin at FILIAL CENTRO takes rental 3's April invoice and sale 2's April one in
-- cash; rafael.barbosa at FILIAL SÃO CRISTÓVÃO takes rental 4's April to June invoices in one payment with a
-- 90,00 card document; the slip service user baixa.boleto (FILIAL CENTRO's slip settler) settles rental 5's
-- April invoice.
INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones) VALUES ('BAIXA AUTOMÁTICA DE BOLETOS', 0, NULL);
GO
INSERT INTO dbo.segUsuario (idPessoa, nmLogin, dsSenha, dtVencimentoSenha, idFilial, flBurlaLimiteHorarioExpediente)
SELECT P.idPessoa, 'baixa.boleto', NULL, NULL, F.idFilial, 1
FROM dbo.tbgPessoa P, dbo.tbgFilial F
WHERE P.nmPessoa = 'BAIXA AUTOMÁTICA DE BOLETOS' AND F.nmFilial = 'FILIAL JARDIM AMÉRICA';
GO
UPDATE dbo.tbgFilial
SET idUsuarioBaixaBoleto = (SELECT U.idPessoa FROM dbo.segUsuario U WHERE U.nmLogin = 'baixa.boleto')
WHERE nmFilial = 'FILIAL CENTRO';
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano,
                           idPessoaBaixa, idFilialBaixa, idTipoFatura)
SELECT L.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, L.vlCobrado, 0, L.vlCobrado, 0, U.idPessoa,
       F.idFilial, 2
FROM (SELECT 1 AS nnOrdem, 3 AS cdLocacao, '04/2025' AS cdReferencia, '2025-04-15 00:00:00.000' AS dtVencimento,
             '2025-03-14 09:10:00.000' AS dtPago, 'admin' AS nmLogin, 'FILIAL CENTRO' AS nmFilial
      UNION ALL SELECT 2, 4, '04/2025', '2025-04-01 00:00:00.000', '2025-03-14 10:40:00.000', 'rafael.barbosa',
                       'FILIAL SÃO CRISTÓVÃO'
      UNION ALL SELECT 3, 4, '05/2025', '2025-05-01 00:00:00.000', '2025-03-14 10:40:00.000', 'rafael.barbosa',
                       'FILIAL SÃO CRISTÓVÃO'
      UNION ALL SELECT 4, 4, '06/2025', '2025-06-01 00:00:00.000', '2025-03-14 10:40:00.000', 'rafael.barbosa',
                       'FILIAL SÃO CRISTÓVÃO'
      UNION ALL SELECT 5, 5, '04/2025', '2025-04-10 00:00:00.000', '2025-03-14 07:30:00.000', 'baixa.boleto',
                       'FILIAL CENTRO') K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.slvFaturaLocacao (idLocacao, idFatura)
SELECT L.idLocacao, F.idFatura
FROM (SELECT 3 AS cdLocacao, '2025-04-15 00:00:00.000' AS dtVencimento
      UNION ALL SELECT 4, '2025-04-01 00:00:00.000'
      UNION ALL SELECT 4, '2025-05-01 00:00:00.000'
      UNION ALL SELECT 4, '2025-06-01 00:00:00.000'
      UNION ALL SELECT 5, '2025-04-10 00:00:00.000') K
INNER JOIN dbo.slvLocacao L ON L.cdLocacao = K.cdLocacao
INNER JOIN dbo.cntFatura F ON F.idContrato = L.idContrato AND F.idTipoFatura = 2
    AND F.dtVencimento = CAST(K.dtVencimento AS DATETIME);
GO
UPDATE dbo.cntFatura
SET dtPago = '2025-03-14 11:05:00.000', vlPago = vlFatura,
    idPessoaBaixa = (SELECT U.idPessoa FROM dbo.segUsuario U WHERE U.nmLogin = 'admin'),
    idFilialBaixa = (SELECT F.idFilial FROM dbo.tbgFilial F WHERE F.nmFilial = 'FILIAL CENTRO')
WHERE cdReferencia = '04/2025'
  AND idFatura IN (SELECT FV.idFatura FROM dbo.slvFaturaVenda FV
                   INNER JOIN dbo.slvVenda V ON V.idVenda = FV.idVenda
                   WHERE V.cdVenda = 2);
GO
INSERT INTO dbo.tbgPagamento (dtPagamento, vlPagamento, idUsuario)
SELECT K.dtPagamento, K.vlPagamento, U.idPessoa
FROM (SELECT 1 AS nnOrdem, '2025-03-14 07:30:00.000' AS dtPagamento, 19.90 AS vlPagamento, 'baixa.boleto' AS nmLogin
      UNION ALL SELECT 2, '2025-03-14 09:10:00.000', 39.90, 'admin'
      UNION ALL SELECT 3, '2025-03-14 10:40:00.000', 269.70, 'rafael.barbosa'
      UNION ALL SELECT 4, '2025-03-14 11:05:00.000', 49.90, 'admin') K
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin
ORDER BY K.nnOrdem;
GO
INSERT INTO dbo.tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes, cdAUT, cd4DigitosCartao)
SELECT P.idPagamento, 2, 90.00, 'CARTÃO VISA', '418220', '4417'
FROM dbo.tbgPagamento P WHERE P.dtPagamento = '2025-03-14 10:40:00.000';
GO
INSERT INTO dbo.tbgFaturaPagamento (idFatura, idPagamento)
SELECT F.idFatura, P.idPagamento
FROM dbo.cntFatura F
INNER JOIN dbo.tbgPagamento P ON P.dtPagamento = F.dtPago
WHERE F.dtPago >= '2025-03-14 00:00:00.000' AND F.dtPago < '2025-03-15 00:00:00.000';
GO
