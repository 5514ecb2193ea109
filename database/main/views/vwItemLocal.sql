-- An item at a stock place, with the item's catalogue data and the place's branch. nmLocalCompleto is
-- the place with its branch, nmItemTombamento the item with its asset tag when it has one; an item
-- counts as deactivated when the item or its place is. nmFilial and nmRegional are the place's branch and
-- region; qtRedutor is the place's reducer, NULL when it has none.
CREATE VIEW dbo.vwItemLocal
AS
SELECT IL.idItemLocal,
       IL.idItem,
       IL.idLocal,
       IL.qtAtual,
       IL.flSemContagem,
       I.nmItem,
       I.cdTombamento,
       I.nmItem + ISNULL(' - ' + I.cdTombamento, '') AS nmItemTombamento,
       I.flTombamento,
       I.flLocacao,
       I.vlLocacao,
       I.flVenda,
       ISNULL(I.vlVenda, 0) AS vlVendaItem,
       I.flParcelado,
       I.idTipoItem,
       I.idGrupo,
       CASE WHEN I.flDesativado = 1 OR L.flDesativado = 1 THEN 1 ELSE 0 END AS flDesativado,
       L.nmLocal,
       L.qtRedutor,
       L.nmLocal + ' - ' + F.nmFilial AS nmLocalCompleto,
       L.idFilial,
       F.nmFilial,
       F.idRegional,
       R.nmRegional
FROM dbo.estItemLocal IL
INNER JOIN dbo.estItem I ON I.idItem = IL.idItem
INNER JOIN dbo.estLocal L ON L.idLocal = IL.idLocal
INNER JOIN dbo.tbgFilial F ON F.idFilial = L.idFilial
INNER JOIN dbo.tbgRegional R ON R.idRegional = F.idRegional;
GO
