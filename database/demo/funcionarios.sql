-- Demo staff records of the two users in the staff database, with their latest careers and an
-- attendant's vacation that is already over and done with. Job keys: 12 manager, 31 attendant.
INSERT INTO dbFolha..folFuncionario (nmFuncionario, cpf, idUsuario, idFilial, idHorarioDeTrabalho, dtAdmissao)
SELECT P.nmPessoa, PF.cdCPF, U.idPessoa, U.idFilial, H.idHorarioDeTrabalho, '2014-08-04 00:00:00.000'
FROM dbo.segUsuario U
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = U.idPessoa
INNER JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = U.idPessoa
INNER JOIN dbo.tbgHorarioDeTrabalho H ON H.nmHorarioDeTrabalho = 'COMERCIAL - SEGUNDA A SÁBADO'
WHERE U.nmLogin = 'admin';
GO
INSERT INTO dbFolha..folFuncionario (nmFuncionario, cpf, idUsuario, idFilial, idHorarioDeTrabalho, dtAdmissao)
SELECT P.nmPessoa, PF.cdCPF, U.idPessoa, U.idFilial, H.idHorarioDeTrabalho, '2021-03-01 00:00:00.000'
FROM dbo.segUsuario U
INNER JOIN dbo.tbgPessoa P ON P.idPessoa = U.idPessoa
INNER JOIN dbo.tbgPessoaFisica PF ON PF.idPessoa = U.idPessoa
INNER JOIN dbo.tbgHorarioDeTrabalho H ON H.nmHorarioDeTrabalho = 'COMERCIAL - SEGUNDA A SÁBADO'
WHERE U.nmLogin = 'rafael.barbosa';
GO
INSERT INTO dbFolha..folCarreira (idFuncionario, idCargo, idCargoNivel, dtInicio, flExigeHorarioExpediente)
SELECT F.idFuncionario, 31, 1, F.dtAdmissao, 1
FROM dbFolha..folFuncionario F
WHERE F.nmFuncionario = 'MARIANA COSTA DE OLIVEIRA';
GO
INSERT INTO dbFolha..folCarreira (idFuncionario, idCargo, idCargoNivel, dtInicio, flExigeHorarioExpediente)
SELECT F.idFuncionario, 12, 2, '2018-01-02 00:00:00.000', 0
FROM dbFolha..folFuncionario F
WHERE F.nmFuncionario = 'MARIANA COSTA DE OLIVEIRA';
GO
INSERT INTO dbFolha..folCarreira (idFuncionario, idCargo, idCargoNivel, dtInicio, flExigeHorarioExpediente)
SELECT F.idFuncionario, 31, 1, F.dtAdmissao, 1
FROM dbFolha..folFuncionario F
WHERE F.nmFuncionario = 'RAFAEL MENDES BARBOSA';
GO
INSERT INTO dbFolha..folFerias (idFuncionario, dtInicioFerias, dtFimFerias, flInativo)
SELECT F.idFuncionario, '2025-01-06 00:00:00.000', '2025-02-04 00:00:00.000', 1
FROM dbFolha..folFuncionario F
WHERE F.nmFuncionario = 'RAFAEL MENDES BARBOSA';
GO
