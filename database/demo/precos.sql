-- Demo instalment prices: the folding bath chair in one, two and three instalments, the articulated walker
-- in one (set before its sale price went up); the pneumatic mattress has none. The folding cane is stocked
-- only at a deactivated place.
INSERT INTO dbo.estItemParcela (idItem, qtdParcela, vlTotal)
SELECT I.idItem, K.qtdParcela, K.vlTotal
FROM (SELECT 'CADEIRA DE BANHO DOBRÁVEL' AS nmItem, 1 AS qtdParcela, 459.00 AS vlTotal
      UNION ALL SELECT 'CADEIRA DE BANHO DOBRÁVEL', 2, 472.00
      UNION ALL SELECT 'CADEIRA DE BANHO DOBRÁVEL', 3, 489.90
      UNION ALL SELECT 'ANDADOR ARTICULADO', 1, 299.90) K
INNER JOIN dbo.estItem I ON I.nmItem = K.nmItem AND I.flVenda = 1;
GO
INSERT INTO dbo.estLocal (nmLocal, idFilial, flDesativado)
SELECT 'DEPÓSITO ANTIGO', F.idFilial, 1 FROM dbo.tbgFilial F WHERE F.nmFilial = 'FILIAL SÃO CRISTÓVÃO';
GO
INSERT INTO dbo.estItem (nmItem, cdTombamento, flTombamento, flLocacao, vlLocacao, flVenda, vlVenda, flParcelado,
                         flDesativado, idTipoItem, idGrupo)
VALUES ('BENGALA DOBRÁVEL', NULL, 0, 0, 0, 1, 79.90, 1, 0, 4, 27);
GO
INSERT INTO dbo.estItemLocal (idItem, idLocal, qtAtual, flSemContagem)
SELECT I.idItem, L.idLocal, 4, 0
FROM dbo.estItem I, dbo.estLocal L
WHERE I.nmItem = 'BENGALA DOBRÁVEL' AND L.nmLocal = 'DEPÓSITO ANTIGO';
GO
