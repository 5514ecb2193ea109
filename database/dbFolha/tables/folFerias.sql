-- Vacations. While flInativo is 0 the user's deactivation for this vacation is still to be undone;
-- the first login on or after dtFimFerias reactivates the user and sets it to 1.
CREATE TABLE dbo.folFerias (
    idFerias INT IDENTITY(1,1) NOT NULL,
    idFuncionario INT NOT NULL,
    dtInicioFerias DATETIME NOT NULL,
    dtFimFerias DATETIME NOT NULL,
    flInativo BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_folFerias PRIMARY KEY (idFerias),
    CONSTRAINT FK_folFerias_folFuncionario FOREIGN KEY (idFuncionario)
        REFERENCES dbo.folFuncionario (idFuncionario)
);
GO
CREATE INDEX IX_folFerias_idFuncionario ON dbo.folFerias (idFuncionario);
GO
