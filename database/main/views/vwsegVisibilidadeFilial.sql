-- The branches each user may see, as lists restricted by branch join them.
CREATE VIEW dbo.vwsegVisibilidadeFilial
AS
SELECT V.idUsuario,
       V.idFilial
FROM dbo.segVisibilidadeFilial V;
GO
