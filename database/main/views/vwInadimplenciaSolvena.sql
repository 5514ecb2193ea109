-- Open invoices of rentals and sales, one row per invoice neither paid nor deleted, with the requester's
-- or buyer's contact data and the item. Cod is the rental's or the sale's key and cdLocacao its number;
-- idTipo 0 marks a rental, 1 a sale. Sales carry no validity or return dates; a cancelled sale's invoices
-- are not arrears. The rentals come last: the view's column types are read from its last part.
CREATE VIEW dbo.vwInadimplenciaSolvena
AS
SELECT V.idVenda AS Cod,
       ISNULL(V.cdVenda, V.idVenda) AS cdLocacao,
       CT.cdContrato,
       P.nmPessoa,
       'Venda' AS Tipo,
       V.dtVenda AS Data,
       ISNULL(V.cdTelefoneSolicitante, P.cdTelefones) AS cdFones,
       E.nmLogradouro + ISNULL(', ' + V.nnEndereco, '') + ISNULL(' - ' + V.dsComplemento, '') AS Endereco,
       E.nmBairro,
       E.nmCidadeUF AS nmCidade,
       ISNULL(M.qtMovimento, 1) AS qtMovimento,
       I.nmItem,
       I.cdTombamento,
       NULL AS dtValidade,
       NULL AS dtPrevisaoDevolucao,
       F.idFatura,
       F.cdReferencia,
       F.dtVencimento,
       F.vlFatura,
       ISNULL(T.nmTipoVenda, 'Venda') AS nmTipoVenda,
       I.idItem,
       FI.idRegional,
       V.idFilial,
       FI.nmFilial,
       1 AS idTipo
FROM dbo.slvFaturaVenda FV
INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
INNER JOIN dbo.slvVenda V ON V.idVenda = FV.idVenda
LEFT JOIN dbo.cntContrato CT ON CT.idContrato = V.idContrato
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = V.idPessoaCompra
INNER JOIN dbo.tbgFilial FI ON FI.idFilial = V.idFilial
LEFT JOIN dbo.estMovimento M ON M.idMovimento = V.idMovimento
INNER JOIN dbo.estItemLocal IL ON IL.idItemLocal = ISNULL(M.idItemLocal, V.idItemLocal)
INNER JOIN dbo.estItem I ON I.idItem = IL.idItem
LEFT JOIN dbo.slvTipoVenda T ON T.idTipoVenda = V.idTipoVenda
LEFT JOIN dbo.vwEndereco E ON E.idLogradouro = V.idLogradouro
WHERE F.dtPago IS NULL
  AND F.flExcluida = 0
  AND V.flCancelada = 0
UNION ALL
SELECT L.idLocacao AS Cod,
       L.cdLocacao,
       CT.cdContrato,
       P.nmPessoa,
       'Locação' AS Tipo,
       L.dtLocacao AS Data,
       ISNULL(L.cdTelefoneSolicitante, P.cdTelefones) AS cdFones,
       E.nmLogradouro + ISNULL(', ' + L.nnEnderecoSolicitante, '')
           + ISNULL(' - ' + L.dsComplementoEndSolicitante, '') AS Endereco,
       E.nmBairro,
       E.nmCidadeUF AS nmCidade,
       M.qtMovimento,
       I.nmItem,
       I.cdTombamento,
       L.dtValidade,
       L.dtPrevisaoDevolucao,
       F.idFatura,
       F.cdReferencia,
       F.dtVencimento,
       F.vlFatura,
       'Locação' AS nmTipoVenda,
       I.idItem,
       FI.idRegional,
       L.idFilial,
       FI.nmFilial,
       0 AS idTipo
FROM dbo.slvFaturaLocacao FL
INNER JOIN dbo.cntFatura F ON F.idFatura = FL.idFatura
INNER JOIN dbo.slvLocacao L ON L.idLocacao = FL.idLocacao
INNER JOIN dbo.cntContrato CT ON CT.idContrato = L.idContrato
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = L.idPessoaSolicitante
INNER JOIN dbo.tbgFilial FI ON FI.idFilial = L.idFilial
INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
INNER JOIN dbo.estItemLocal IL ON IL.idItemLocal = M.idItemLocal
INNER JOIN dbo.estItem I ON I.idItem = IL.idItem
LEFT JOIN dbo.vwEndereco E ON E.idLogradouro = L.idLogradouroSolicitante
WHERE F.dtPago IS NULL
  AND F.flExcluida = 0;
GO
