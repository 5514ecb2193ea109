-- The branches each user may see (segVisibilidadeFilial) with the branch's name and whether the branch or
-- its company is deactivated.
CREATE VIEW dbo.vwVisibilidadeFilialUsuario
AS
SELECT V.idUsuario,
       V.idFilial,
       F.nmFilial,
       E.flDesativado AS flEmpresaDesativada,
       F.flDesativada AS flFilialDesativada
FROM dbo.segVisibilidadeFilial V
INNER JOIN dbo.tbgFilial F ON F.idFilial = V.idFilial
INNER JOIN dbo.tbgEmpresa E ON E.idEmpresa = F.idEmpresa;
GO
