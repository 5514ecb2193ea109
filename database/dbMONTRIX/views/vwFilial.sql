-- The branches as other systems read them.
CREATE VIEW dbo.vwFilial
AS
SELECT F.idFilial,
       F.idRegional,
       F.nmFilial
FROM dbo.ctbFilial F;
GO
