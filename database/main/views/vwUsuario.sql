-- Users of the group's systems. A user's key is its person's: idUsuario and idPessoa are the same
-- value, under both names because tables store it as either. Usuario is the login as lists show it.
CREATE VIEW dbo.vwUsuario
AS
SELECT U.idPessoa,
       U.idPessoa AS idUsuario,
       U.nmLogin,
       U.nmLogin AS Usuario,
       P.nmPessoa AS nmUsuario,
       U.idFilial,
       U.idDepartamento,
       U.dtInativo
FROM dbo.segUsuario U
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = U.idPessoa;
GO
