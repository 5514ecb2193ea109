-- One row per rental that has a recovery status, with its item, place and branch. Tipo: "Item Recuperado"
-- when the item came back after its validity; "Item Não Devolvido" when it is still out past its validity;
-- "Item a Vencer" when it is out and its validity is today or later. A rental that came back within its
-- validity has no status and is left out.
CREATE VIEW dbo.vwItensRecuperados
AS
SELECT R.idLocacao,
       R.cdLocacao,
       R.dtLocacao,
       R.dtValidade,
       R.dtPrevisaoDevolucao,
       R.dtDevolucao,
       R.idItemLocal,
       R.nmItemTombamento,
       R.nmLocalCompleto,
       R.qtAtual,
       R.idFilial,
       R.idFilialAdministrativa,
       R.idRegional,
       R.Tipo
FROM (SELECT L.idLocacao,
             L.cdLocacao,
             L.dtLocacao,
             L.dtValidade,
             L.dtPrevisaoDevolucao,
             L.dtDevolucao,
             I.idItemLocal,
             I.nmItemTombamento,
             I.nmLocalCompleto,
             I.qtAtual,
             L.idFilial,
             F.idFilialAdministrativa,
             F.idRegional,
             CASE WHEN L.dtDevolucao > L.dtValidade THEN 'Item Recuperado'
                  WHEN L.dtDevolucao IS NULL AND L.dtValidade < CAST(CONVERT(char(8), GETDATE(), 112) AS DATETIME)
                      THEN 'Item Não Devolvido'
                  WHEN L.dtDevolucao IS NULL AND L.dtValidade >= CAST(CONVERT(char(8), GETDATE(), 112) AS DATETIME)
                      THEN 'Item a Vencer'
             END AS Tipo
      FROM dbo.slvLocacao L
      INNER JOIN dbo.tbgFilial F ON F.idFilial = L.idFilial
      INNER JOIN dbo.estMovimento M ON M.idMovimento = L.idMovimento
      INNER JOIN dbo.vwItemLocal I ON I.idItemLocal = M.idItemLocal) R
WHERE R.Tipo IS NOT NULL;
GO
