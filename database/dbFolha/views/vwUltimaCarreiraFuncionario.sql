-- The latest career record of each employee still employed, with the user and working-hours rule of
-- the employee. At most one row per user: when two current employees share a user, the newest wins.
CREATE VIEW dbo.vwUltimaCarreiraFuncionario
AS
SELECT F.idFuncionario,
       C.idCarreira,
       C.idCargo,
       C.idCargoNivel,
       C.flExigeHorarioExpediente,
       F.idUsuario,
       F.idHorarioDeTrabalho,
       F.nmFuncionario,
       F.idFilial
FROM dbo.folFuncionario F
INNER JOIN dbo.folCarreira C ON C.idFuncionario = F.idFuncionario
WHERE F.dtDemissao IS NULL
  AND C.idCarreira = (SELECT MAX(C2.idCarreira)
                      FROM dbo.folCarreira C2
                      WHERE C2.idFuncionario = F.idFuncionario
                        AND C2.dtInicio = (SELECT MAX(C3.dtInicio)
                                           FROM dbo.folCarreira C3
                                           WHERE C3.idFuncionario = F.idFuncionario))
  AND (F.idUsuario IS NULL
       OR F.idFuncionario = (SELECT MAX(F2.idFuncionario)
                             FROM dbo.folFuncionario F2
                             WHERE F2.idUsuario = F.idUsuario
                               AND F2.dtDemissao IS NULL));
GO
