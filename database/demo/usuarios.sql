-- Demo users. Both start without a password (dsSenha Null): the program sets the administrator's
-- at the first start; the attendant's is set by an administrator when needed.
-- admin: every branch, exempt from the working-hours rule. rafael.barbosa: one branch, bound by it.
INSERT INTO dbo.segUsuario (idPessoa, nmLogin, dsSenha, dtVencimentoSenha, idFilial, flBurlaLimiteHorarioExpediente)
SELECT P.idPessoa, 'admin', NULL, NULL, F.idFilial, 1
FROM dbo.tbgPessoa P, dbo.tbgFilial F
WHERE P.nmPessoa = 'MARIANA COSTA DE OLIVEIRA' AND F.nmFilial = 'FILIAL CENTRO';
GO
INSERT INTO dbo.segUsuario (idPessoa, nmLogin, dsSenha, dtVencimentoSenha, idFilial, flBurlaLimiteHorarioExpediente)
SELECT P.idPessoa, 'rafael.barbosa', NULL, NULL, F.idFilial, 0
FROM dbo.tbgPessoa P, dbo.tbgFilial F
WHERE P.nmPessoa = 'RAFAEL MENDES BARBOSA' AND F.nmFilial = 'FILIAL SÃO CRISTÓVÃO';
GO
INSERT INTO dbo.segVisibilidadeFilial (idUsuario, idFilial)
SELECT U.idPessoa, F.idFilial
FROM dbo.segUsuario U, dbo.tbgFilial F
WHERE U.nmLogin = 'admin';
GO
INSERT INTO dbo.segVisibilidadeFilial (idUsuario, idFilial)
SELECT U.idPessoa, F.idFilial
FROM dbo.segUsuario U, dbo.tbgFilial F
WHERE U.nmLogin = 'rafael.barbosa' AND F.nmFilial = 'FILIAL SÃO CRISTÓVÃO';
GO
