-- Demo counter sales: the commission types, sale types (one needing a contract and issuing coupons, one
-- private, one deactivated), the discount of each offered pair (7.4 % and 7.6 % among them), the
-- commission rates, items for sale, sales 3 to 5 with their invoices, group 139 and the administrator's
-- staff link.
INSERT INTO dbo.slvTipoComissao (idTipoComissao, nmTipoComissao) VALUES (1, 'VENDEDOR'), (2, 'FILIAL');
GO
INSERT INTO dbo.slvTipoVenda (nmTipoVenda, QtdMaxParcDesc, flDesativado, flExigeContrato, flEmiteCupom)
VALUES ('ASSOCIADO', 10, 0, 1, 1),
       ('PARTICULAR', 6, 0, 0, 0),
       ('VENDA PROMOCIONAL', 3, 1, 0, 0);
GO
INSERT INTO dbo.slvDesconto (idTipoVenda, idFormaPagamento, prDesconto, QtdMaxParcelamento)
SELECT T.idTipoVenda, K.idFormaPagamento, K.prDesconto, K.QtdMaxParcelamento
FROM (SELECT 'ASSOCIADO' AS nmTipoVenda, 6 AS idFormaPagamento, 7.6 AS prDesconto, 1 AS QtdMaxParcelamento
      UNION ALL SELECT 'ASSOCIADO', 2, 7.4, 10
      UNION ALL SELECT 'ASSOCIADO', 1, 5, 1
      UNION ALL SELECT 'ASSOCIADO', 24, 100, 1
      UNION ALL SELECT 'PARTICULAR', 6, 5, 1
      UNION ALL SELECT 'PARTICULAR', 2, 0, 6
      UNION ALL SELECT 'PARTICULAR', 4, 8.5, 1) K
INNER JOIN dbo.slvTipoVenda T ON T.nmTipoVenda = K.nmTipoVenda;
GO
INSERT INTO dbo.slvComissao (idTipoComissao, idFormaPagamento, prDescontoAnt, prDescontoAtu)
VALUES (1, 6, 2, 3),
       (1, 2, 1.5, 2.5),
       (2, 6, 1, 1.5),
       (2, 1, 0.5, 1);
GO
-- Items for sale, counted by units: in stock at FILIAL CENTRO and FILIAL JARDIM AMÉRICA; the bath chair is
-- out of stock at the centre, the cushion deactivated.
INSERT INTO dbo.estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flVenda, vlVenda, flParcelado,
                         flDesativado, idTipoItem, idGrupo)
VALUES ('FRALDA GERIÁTRICA G', NULL, 0, 0, 0, 1, 89.90, 0, 0, 4, 27),
       ('CADEIRA DE BANHO DOBRÁVEL', NULL, 0, 0, 0, 1, 459.00, 1, 0, 4, 27),
       ('ANDADOR ARTICULADO', NULL, 0, 0, 0, 1, 312.50, 1, 0, 4, 27),
       ('ALMOFADA ANTIESCARAS', NULL, 0, 0, 0, 1, 120.00, 0, 1, 4, 27);
GO
INSERT INTO dbo.estItemLocal (idItem, idLocal, qtAtual, flSemContagem)
SELECT I.idItem, L.idLocal, K.qtAtual, 0
FROM (SELECT 'FRALDA GERIÁTRICA G' AS nmItem, 'FILIAL CENTRO' AS nmFilial, 40 AS qtAtual
      UNION ALL SELECT 'CADEIRA DE BANHO DOBRÁVEL', 'FILIAL CENTRO', 0
      UNION ALL SELECT 'ANDADOR ARTICULADO', 'FILIAL CENTRO', 3
      UNION ALL SELECT 'ALMOFADA ANTIESCARAS', 'FILIAL CENTRO', 5
      UNION ALL SELECT 'FRALDA GERIÁTRICA G', 'FILIAL JARDIM AMÉRICA', 12
      UNION ALL SELECT 'CADEIRA DE BANHO DOBRÁVEL', 'FILIAL JARDIM AMÉRICA', 2) K
INNER JOIN dbo.estItem I ON I.nmItem = K.nmItem AND I.flVenda = 1
INNER JOIN dbo.tbgFilial F ON F.nmFilial = K.nmFilial
INNER JOIN dbo.estLocal L ON L.idFilial = F.idFilial;
GO
-- Sales 3 to 5 by the administrator at FILIAL CENTRO, each with its stock movement (the stock above is what
-- remained): to a holder with his contract, to a person without one, and to a buyer on a street of a
-- district without a neighbourhood.
INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
SELECT IL.idItemLocal, 3, K.qtMovimento, K.vlMovimento, K.dtMovimento, U.idPessoa
FROM (SELECT 'FRALDA GERIÁTRICA G' AS nmItem, 2 AS qtMovimento, 165.42 AS vlMovimento,
             '2026-11-03 10:15:00.000' AS dtMovimento
      UNION ALL SELECT 'ANDADOR ARTICULADO', 1, 312.50, '2026-11-20 15:40:00.000'
      UNION ALL SELECT 'ALMOFADA ANTIESCARAS', 1, 120.00, '2026-12-01 09:05:00.000') K
INNER JOIN dbo.vwItemLocal IL ON IL.nmItem = K.nmItem AND IL.nmFilial = 'FILIAL CENTRO' AND IL.flVenda = 1
CROSS JOIN dbo.segUsuario U
WHERE U.nmLogin = 'admin';
GO
INSERT INTO dbo.slvVenda (dtVenda, idContrato, idPessoaCompra, idLogradouro, nnEndereco, dsComplemento, dsPontoRef,
                          idFormaPagamento, idTipoVenda, idItemLocal, vlItem, vlDesconto, vlCobrado, dsObservacao,
                          cpfSolicitante, rgSolicitante, cdTelefoneSolicitante, cdFoneSMS, dsEmailSolicitante,
                          idFilial, idUsuarioVende, idMovimento, flCancelada)
SELECT M.dtMovimento, C.idContrato, P.idPessoa, L.idLogradouro, K.nnEndereco, K.dsComplemento, NULL,
       K.idFormaPagamento, T.idTipoVenda, M.idItemLocal, IL.vlVendaItem, K.vlDesconto, NULL, NULL, PF.cdCPF,
       PF.cdRG, P.cdTelefones, P.cdFoneSMS, P.dsEmail, IL.idFilial, M.idUsuario, M.idMovimento, 0
FROM (SELECT 'FRALDA GERIÁTRICA G' AS nmItem, 10231 AS cdContrato, 'JOSÉ CARLOS PEREIRA' AS nmPessoa,
             'RUA T-30' AS nmLogradouro, '120' AS nnEndereco, 'QD 12 LT 4' AS dsComplemento,
             'ASSOCIADO' AS nmTipoVenda, 6 AS idFormaPagamento, 14.38 AS vlDesconto
      UNION ALL SELECT 'ANDADOR ARTICULADO', NULL, 'LUCAS SOUZA ARAÚJO', 'AVENIDA GOIÁS', '1500', NULL,
             'PARTICULAR', 2, 0
      UNION ALL SELECT 'ALMOFADA ANTIESCARAS', NULL, 'BEATRIZ ALMEIDA ROCHA', 'RUA PRINCIPAL', '8', NULL,
             'PARTICULAR', 6, 0) K
INNER JOIN dbo.vwItemLocal IL ON IL.nmItem = K.nmItem AND IL.nmFilial = 'FILIAL CENTRO' AND IL.flVenda = 1
INNER JOIN dbo.estMovimento M ON M.idItemLocal = IL.idItemLocal AND M.idTipoMovimento = 3
INNER JOIN dbo.tbgPessoa P ON P.nmPessoa = K.nmPessoa
LEFT JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa
INNER JOIN dbo.tbgLogradouro L ON L.nmLogradouro = K.nmLogradouro
INNER JOIN dbo.slvTipoVenda T ON T.nmTipoVenda = K.nmTipoVenda
LEFT JOIN dbo.cntContrato C ON C.cdContrato = K.cdContrato
ORDER BY M.dtMovimento;
GO
UPDATE dbo.slvVenda SET cdVenda = idVenda, vlTotal = vlItem * (SELECT M.qtMovimento FROM dbo.estMovimento M
                                                                WHERE M.idMovimento = slvVenda.idMovimento)
WHERE cdVenda IS NULL;
GO
-- The invoices of sales 3 and 4: the holder paid his; the second sale's first instalment is open.
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, idTipoFatura,
                           idPessoaBaixa, idFilialBaixa)
SELECT V.idContrato, '11/2026', '2026-11-03 00:00:00.000', '2026-11-03 10:20:00.000', 165.42, 165.42, 3,
       V.idUsuarioVende, V.idFilial
FROM dbo.slvVenda V WHERE V.cdVenda = 3;
GO
INSERT INTO dbo.cntFatura (idContrato, cdReferencia, dtVencimento, vlFatura, idTipoFatura)
SELECT NULL, '12/2026', '2026-12-20 00:00:00.000', 156.25, 3 FROM dbo.slvVenda V WHERE V.cdVenda = 4;
GO
INSERT INTO dbo.slvFaturaVenda (idVenda, idFatura)
SELECT V.idVenda, F.idFatura
FROM dbo.slvVenda V
INNER JOIN dbo.cntFatura F ON F.idTipoFatura = 3
  AND F.cdReferencia = CASE V.cdVenda WHEN 3 THEN '11/2026' WHEN 4 THEN '12/2026' END;
GO
UPDATE dbo.slvVenda SET vlCobrado = 165.42, qtParcelas = 1 WHERE cdVenda = 3;
GO
UPDATE dbo.slvVenda SET qtParcelas = 2 WHERE cdVenda = 4;
GO
-- Group 139 lets its members type a sale's discount; the administrator is in it, and is the demo's
-- seller through her staff record.
SET IDENTITY_INSERT dbo.segGrupo ON;
INSERT INTO dbo.segGrupo (idGrupo, nmGrupo, flExclusao) VALUES (139, 'DESCONTO EM VENDAS', 0);
SET IDENTITY_INSERT dbo.segGrupo OFF;
GO
INSERT INTO dbo.segUsuarioGrupo (idPessoa, idGrupo)
SELECT U.idPessoa, 139 FROM dbo.segUsuario U WHERE U.nmLogin = 'admin';
GO
UPDATE dbo.segUsuario
SET idFuncionarioQuorel = (SELECT F.idFuncionario FROM dbFolha..folFuncionario F WHERE F.idUsuario = segUsuario.idPessoa)
WHERE nmLogin = 'admin';
GO
-- The sale register's own codes, granted to the administrators: the buyer and street pickers, and changing
-- a saved sale's payment form (10035) and sale type (10048).
INSERT INTO dbo.segOperacao (cdOperacao, nmOperacao)
SELECT K.cdOperacao, K.nmOperacao
FROM (SELECT 102022000 AS cdOperacao, 'Cadastro - Pessoa Física' AS nmOperacao
      UNION ALL SELECT 102014000, 'Cadastro - Logradouro'
      UNION ALL SELECT 10035, 'Venda - Alterar Forma de Pagamento'
      UNION ALL SELECT 10048, 'Venda - Alterar Tipo de Venda') K
WHERE NOT EXISTS (SELECT 1 FROM dbo.segOperacao O WHERE O.cdOperacao = K.cdOperacao);
GO
INSERT INTO dbo.segOperacaoGrupo (idGrupo, idOperacao)
SELECT G.idGrupo, O.idOperacao
FROM dbo.segGrupo G, dbo.segOperacao O
WHERE G.nmGrupo = 'ADMINISTRADORES SOLVENA' AND O.cdOperacao IN (102022000, 102014000, 10035, 10048)
  AND NOT EXISTS (SELECT 1 FROM dbo.segOperacaoGrupo X WHERE X.idGrupo = G.idGrupo AND X.idOperacao = O.idOperacao);
GO
