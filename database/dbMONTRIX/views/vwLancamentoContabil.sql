-- The ledger lines as other systems read them.
CREATE VIEW dbo.vwLancamentoContabil
AS
SELECT L.idLancamento,
       L.vlLancamento AS vlLANCAMENTO,
       L.idContaCredito AS idCONTACREDITO,
       L.idContaDebito AS idCONTADEBITO,
       L.dtEfetivacao AS dtEFETIVACAO,
       L.idFilial
FROM dbo.ctbLancamento L;
GO
