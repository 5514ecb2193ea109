-- One row for every contract: its adhesion date and the number of its invoices that are overdue (open,
-- not deleted, due before now); 0 when it has none.
CREATE VIEW dbo.vwQtdFaturaAbertaContrato
AS
SELECT C.idContrato,
       C.dtAdesao,
       (SELECT COUNT(*)
        FROM dbo.cntFatura F
        WHERE F.idContrato = C.idContrato
          AND F.dtPago IS NULL
          AND F.flExcluida = 0
          AND F.dtVencimento < GETDATE()) AS QtdVencidas
FROM dbo.cntContrato C;
GO
