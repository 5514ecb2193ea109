-- Employees. idUsuario is the employee's user (segUsuario.idPessoa of the main database), Null when
-- the employee has no login; idHorarioDeTrabalho is the working-hours rule of the main database.
CREATE TABLE dbo.folFuncionario (
    idFuncionario INT IDENTITY(1,1) NOT NULL,
    nmFuncionario VARCHAR(100) NOT NULL,
    cpf CHAR(11) NULL,
    idUsuario INT NULL,
    idFilial INT NULL,
    idHorarioDeTrabalho INT NULL,
    dtAdmissao DATETIME NOT NULL,
    dtDemissao DATETIME NULL,
    CONSTRAINT PK_folFuncionario PRIMARY KEY (idFuncionario)
);
GO
CREATE INDEX IX_folFuncionario_idUsuario ON dbo.folFuncionario (idUsuario);
GO
