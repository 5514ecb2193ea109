-- Demo sales of March 2025 for the sales reports, on a street the sale finders leave out (no
-- neighbourhood): sale 6 by the administrator at FILIAL CENTRO on credit card in three invoices of 100,00
-- (the first paid on the sale's day, the second ahead of time, the third open); sale 7 by the second
-- seller at FILIAL JARDIM AMÉRICA in cash, paid; sale 8 by her on credit card, its first invoice due
-- 13/03/2025 09:00 unpaid, its second open. The deactivated sale type stays unused (the sale-type
-- register deletes it); sales 1 and 2 are of no type.
-- Payment form 15 holds the down payment's commission rates.
INSERT INTO dbo.tbgPessoa (nmPessoa, flPessoaFisica, cdTelefones, dsEmail)
VALUES ('JULIANA FERREIRA SANTOS', 1, '(62) 3577-1046', 'juliana.santos@solvena.com.br');
GO
INSERT INTO dbo.tbgPessoaFisica (idPessoa, cdCPF, flMasculino, idGenero)
SELECT idPessoa, '84619352098', 0, 2 FROM dbo.tbgPessoa WHERE nmPessoa = 'JULIANA FERREIRA SANTOS';
GO
INSERT INTO dbo.segUsuario (idPessoa, nmLogin, dsSenha, dtVencimentoSenha, idFilial, flBurlaLimiteHorarioExpediente)
SELECT P.idPessoa, 'juliana.santos', NULL, '2099-12-31 00:00:00.000', F.idFilial, 1
FROM dbo.tbgPessoa P, dbo.tbgFilial F
WHERE P.nmPessoa = 'JULIANA FERREIRA SANTOS' AND F.nmFilial = 'FILIAL JARDIM AMÉRICA';
GO
INSERT INTO dbo.segVisibilidadeFilial (idUsuario, idFilial)
SELECT U.idPessoa, F.idFilial
FROM dbo.segUsuario U, dbo.tbgFilial F
WHERE U.nmLogin = 'juliana.santos' AND F.nmFilial = 'FILIAL JARDIM AMÉRICA';
GO
INSERT INTO dbo.tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flDesativado, flSolvena, flAvista)
VALUES (15, 'ENTRADA', 0, 0, 1);
GO
INSERT INTO dbo.slvComissao (idTipoComissao, idFormaPagamento, prDescontoAnt, prDescontoAtu)
VALUES (1, 15, 1, 2),
       (2, 15, 0.5, 0.8);
GO
INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
SELECT IL.idItemLocal, 3, K.qtMovimento, K.vlMovimento, K.dtMovimento, U.idPessoa
FROM (SELECT 'FRALDA GERIÁTRICA G' AS nmItem, 'FILIAL CENTRO' AS nmFilial, 3 AS qtMovimento,
             300.00 AS vlMovimento, '2025-03-03 09:00:00.000' AS dtMovimento, 'admin' AS nmLogin
      UNION ALL SELECT 'FRALDA GERIÁTRICA G', 'FILIAL JARDIM AMÉRICA', 2, 179.80, '2025-03-10 14:20:00.000',
             'juliana.santos'
      UNION ALL SELECT 'CADEIRA DE BANHO DOBRÁVEL', 'FILIAL JARDIM AMÉRICA', 1, 459.00,
             '2025-03-12 16:05:00.000', 'juliana.santos') K
INNER JOIN dbo.vwItemLocal IL ON IL.nmItem = K.nmItem AND IL.nmFilial = K.nmFilial AND IL.flVenda = 1
INNER JOIN dbo.segUsuario U ON U.nmLogin = K.nmLogin
ORDER BY K.dtMovimento;
GO
INSERT INTO dbo.slvVenda (cdVenda, dtVenda, idContrato, idPessoaCompra, idLogradouro, nnEndereco, idFormaPagamento,
                          idTipoVenda, idItemLocal, vlItem, vlDesconto, vlTotal, vlCobrado, qtParcelas, idFilial,
                          idUsuarioVende, idMovimento, flCancelada)
SELECT K.cdVenda, M.dtMovimento, C.idContrato, P.idPessoa, L.idLogradouro, K.nnEndereco, K.idFormaPagamento,
       T.idTipoVenda, M.idItemLocal, K.vlItem, 0, K.vlCobrado, K.vlCobrado, K.qtParcelas, IL.idFilial, M.idUsuario,
       M.idMovimento, 0
FROM (SELECT 6 AS cdVenda, '2025-03-03 09:00:00.000' AS dtMovimento, NULL AS cdContrato,
             'HELENA PEREIRA' AS nmPessoa, 'RUA PRINCIPAL' AS nmLogradouro, '14' AS nnEndereco,
             2 AS idFormaPagamento, 'ASSOCIADO' AS nmTipoVenda, 100.00 AS vlItem, 300.00 AS vlCobrado,
             3 AS qtParcelas
      UNION ALL SELECT 7, '2025-03-10 14:20:00.000', NULL, 'PEDRO HENRIQUE PEREIRA', 'RUA PRINCIPAL', '30', 6,
             'PARTICULAR', 89.90, 179.80, 1
      UNION ALL SELECT 8, '2025-03-12 16:05:00.000', NULL, 'HELENA PEREIRA', 'RUA PRINCIPAL', '52', 2,
             'PARTICULAR', 459.00, 459.00, 2) K
INNER JOIN dbo.estMovimento M ON M.dtMovimento = K.dtMovimento AND M.idTipoMovimento = 3
INNER JOIN dbo.vwItemLocal IL ON IL.idItemLocal = M.idItemLocal
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = K.nmPessoa
INNER JOIN dbo.tbgLogradouro L ON L.nmLogradouro = K.nmLogradouro
INNER JOIN dbo.slvTipoVenda T ON T.nmTipoVenda = K.nmTipoVenda
LEFT JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
ORDER BY K.cdVenda;
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura,
                           idPessoaBaixa, idFilialBaixa)
SELECT V.idContrato, K.cdReferencia, K.dtVencimento, K.dtPago, K.vlFatura,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE K.vlFatura END, 3,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE V.idUsuarioVende END,
       CASE WHEN K.dtPago IS NULL THEN NULL ELSE V.idFilial END
FROM (SELECT 6 AS cdVenda, 1 AS nnParcela, '03/2025' AS cdReferencia, '2025-03-03 00:00:00.000' AS dtVencimento,
             '2025-03-03 09:10:00.000' AS dtPago, 100.00 AS vlFatura
      UNION ALL SELECT 6, 2, '04/2025', '2025-04-03 00:00:00.000', '2025-03-11 15:30:00.000', 100.00
      UNION ALL SELECT 6, 3, '05/2025', '2025-05-03 00:00:00.000', NULL, 100.00
      UNION ALL SELECT 7, 1, '03/2025', '2025-03-10 00:00:00.000', '2025-03-10 14:25:00.000', 179.80
      UNION ALL SELECT 8, 1, '03/2025', '2025-03-13 09:00:00.000', NULL, 229.50
      UNION ALL SELECT 8, 2, '04/2025', '2025-04-13 09:00:00.000', NULL, 229.50) K
INNER JOIN dbo.slvVenda V ON V.cdVenda = K.cdVenda
ORDER BY K.cdVenda, K.nnParcela;
GO
INSERT INTO dbo.slvFaturaVenda (idVenda, idFatura)
SELECT V.idVenda, F.idFatura
FROM (SELECT 6 AS cdVenda, '2025-03-03 00:00:00.000' AS dtVencimento
      UNION ALL SELECT 6, '2025-04-03 00:00:00.000'
      UNION ALL SELECT 6, '2025-05-03 00:00:00.000'
      UNION ALL SELECT 7, '2025-03-10 00:00:00.000'
      UNION ALL SELECT 8, '2025-03-13 09:00:00.000'
      UNION ALL SELECT 8, '2025-04-13 09:00:00.000') K
INNER JOIN dbo.slvVenda V ON V.cdVenda = K.cdVenda
INNER JOIN dbo.cntFatura F ON F.idTipoFatura = 3 AND F.dtVencimento = CAST(K.dtVencimento AS DATETIME)
    AND F.vlFatura IN (100.00, 179.80, 229.50)
WHERE NOT EXISTS (SELECT 1 FROM dbo.slvFaturaVenda X WHERE X.idFatura = F.idFatura);
GO
