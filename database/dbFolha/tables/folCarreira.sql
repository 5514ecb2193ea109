-- Career records of an employee: job and job level from dtInicio on. The latest record counts.
CREATE TABLE dbo.folCarreira (
    idCarreira INT IDENTITY(1,1) NOT NULL,
    idFuncionario INT NOT NULL,
    idCargo INT NOT NULL,
    idCargoNivel INT NULL,
    dtInicio DATETIME NOT NULL,
    flExigeHorarioExpediente BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_folCarreira PRIMARY KEY (idCarreira),
    CONSTRAINT FK_folCarreira_folFuncionario FOREIGN KEY (idFuncionario)
        REFERENCES dbo.folFuncionario (idFuncionario)
);
GO
CREATE INDEX IX_folCarreira_idFuncionario ON dbo.folCarreira (idFuncionario, dtInicio);
GO
