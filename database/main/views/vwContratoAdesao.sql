-- The adhesion date a contract's papers print: its latest re-adhesion, or its first adhesion when it
-- has none.
CREATE VIEW dbo.vwContratoAdesao
AS
SELECT C.idContrato,
       ISNULL(N.dtNovaAdesao, C.dtAdesao) AS dtNovaAdesao
FROM dbo.cntContrato C
LEFT JOIN dbo.vwContratoNovaAdesao N ON N.idContrato = C.idContrato;
GO
