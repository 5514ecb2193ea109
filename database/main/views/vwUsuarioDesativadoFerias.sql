-- Vacations of employees who have a login, for the reactivation at the first login after the
-- vacation ends (flInativo 0: still to be reactivated).
CREATE VIEW dbo.vwUsuarioDesativadoFerias
AS
SELECT FE.idFerias,
       U.idPessoa,
       U.nmLogin,
       FE.dtInicioFerias,
       FE.dtFimFerias,
       FE.flInativo
FROM dbFolha.dbo.folFerias FE
INNER JOIN dbFolha.dbo.folFuncionario FU ON FU.idFuncionario = FE.idFuncionario
INNER JOIN dbo.segUsuario U ON U.idPessoa = FU.idUsuario;
GO
