-- Settled invoices of rentals and sales, one row per invoice paid and not deleted, with who settled it
-- and where. Cod is the rental's or the sale's number, idTipoBaixa 0 a rental and 1 a sale; nmFilial,
-- idRegional and nmRegional are those of the branch of settlement (idFilialBaixa), idFilial the
-- contract's branch, idCidade the city of the customer's address as typed on the rental or the sale.
-- Cod is cast alike in both halves: halves whose columns differ in kind keep the embedded engine from
-- joining the view's tables into a statement, which then reads every settled invoice of the period.
CREATE VIEW dbo.vwCaixaAnaliticoSolvena
AS
SELECT CAST(L.cdLocacao AS INT) AS Cod,
       F.idFatura,
       F.idTipoFatura,
       F.cdReferencia,
       F.vlPago,
       F.dtPago,
       F.idPessoaBaixa,
       U.nmLogin,
       U.nmUsuario,
       F.idFilialBaixa,
       FB.nmFilial,
       FB.idRegional,
       R.nmRegional,
       'Locação' AS TipoBaixa,
       0 AS idTipoBaixa,
       E.idCidade,
       L.idFilial,
       I.nmItem
FROM dbo.slvFaturaLocacao FL
INNER JOIN dbo.cntFatura F ON F.idFatura = FL.idFatura
INNER JOIN dbo.slvLocacao L ON L.idLocacao = FL.idLocacao
LEFT JOIN dbo.vwUsuario U ON U.idPessoa = F.idPessoaBaixa
LEFT JOIN dbo.tbgFilial FB ON FB.idFilial = F.idFilialBaixa
LEFT JOIN dbo.tbgRegional R ON R.idRegional = FB.idRegional
LEFT JOIN dbo.vwEndereco E ON E.idLogradouro = L.idLogradouroSolicitante
LEFT JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
LEFT JOIN dbo.estItemLocal IL ON IL.idItemLocal = M.idItemLocal
LEFT JOIN dbo.estItem I ON I.idItem = IL.idItem
WHERE F.dtPago IS NOT NULL
  AND F.flExcluida = 0
UNION ALL
SELECT CAST(ISNULL(V.cdVenda, V.idVenda) AS INT) AS Cod,
       F.idFatura,
       F.idTipoFatura,
       F.cdReferencia,
       F.vlPago,
       F.dtPago,
       F.idPessoaBaixa,
       U.nmLogin,
       U.nmUsuario,
       F.idFilialBaixa,
       FB.nmFilial,
       FB.idRegional,
       R.nmRegional,
       'Venda' AS TipoBaixa,
       1 AS idTipoBaixa,
       E.idCidade,
       V.idFilial,
       I.nmItem
FROM dbo.slvFaturaVenda FV
INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
INNER JOIN dbo.slvVenda V ON V.idVenda = FV.idVenda
LEFT JOIN dbo.vwUsuario U ON U.idPessoa = F.idPessoaBaixa
LEFT JOIN dbo.tbgFilial FB ON FB.idFilial = F.idFilialBaixa
LEFT JOIN dbo.tbgRegional R ON R.idRegional = FB.idRegional
LEFT JOIN dbo.vwEndereco E ON E.idLogradouro = V.idLogradouro
LEFT JOIN dbo.estMovimento M ON M.idMovimento = V.idMovimento
LEFT JOIN dbo.estItemLocal IL ON IL.idItemLocal = ISNULL(M.idItemLocal, V.idItemLocal)
LEFT JOIN dbo.estItem I ON I.idItem = IL.idItem
WHERE F.dtPago IS NOT NULL
  AND F.flExcluida = 0;
GO
