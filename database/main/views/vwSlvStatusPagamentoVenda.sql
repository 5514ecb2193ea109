-- The payment status of each sale, over its invoices that are not deleted: 4 cancelled, 1 without
-- invoices, 3 all paid, 2 some still open. One row per sale read from the sale alone, so that a query
-- joining a few sales reckons only theirs.
CREATE VIEW dbo.vwSlvStatusPagamentoVenda
AS
SELECT V.idVenda,
       CASE
           WHEN V.flCancelada = 1 THEN 4
           WHEN NOT EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                            INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
                            WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0) THEN 1
           WHEN EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                        INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
                        WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0 AND F.dtPago IS NULL) THEN 2
           ELSE 3
       END AS idStatusPagamento,
       CASE
           WHEN V.flCancelada = 1 THEN 'Cancelada'
           WHEN NOT EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                            INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
                            WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0) THEN 'Sem Faturas'
           WHEN EXISTS (SELECT 1 FROM dbo.slvFaturaVenda FV
                        INNER JOIN dbo.cntFatura F ON F.idFatura = FV.idFatura
                        WHERE FV.idVenda = V.idVenda AND F.flExcluida = 0 AND F.dtPago IS NULL) THEN 'Pendente'
           ELSE 'Concluída'
       END AS dsStatusPagamento
FROM dbo.slvVenda V;
GO
