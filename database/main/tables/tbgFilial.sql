-- Branches. flDesativada is the only column of that name among the tables the branch list of the
-- login joins, so the list's unqualified ISNULL(flDesativada, 0) stays unambiguous.
CREATE TABLE dbo.tbgFilial (
    idFilial INT IDENTITY(1,1) NOT NULL,
    nmFilial VARCHAR(60) NOT NULL,
    idEmpresa INT NOT NULL,
    idRegional INT NOT NULL,
    idFilialAdministrativa INT NOT NULL,
    flDesativada BIT NOT NULL DEFAULT 0,
    idLogradouro INT NULL,               -- the branch's street (printed on contracts and booklets)
    nnEndereco VARCHAR(10) NULL,
    cdCNPJ VARCHAR(18) NULL,
    idUsuarioBaixaBoleto INT NULL,       -- service users that settle this branch's slips, debits, recurrences
    idUsuarioBaixaDebito INT NULL,
    idUsuarioBaixaRecorrencia INT NULL,
    CONSTRAINT PK_tbgFilial PRIMARY KEY (idFilial),
    CONSTRAINT UQ_tbgFilial_nmFilial UNIQUE (nmFilial),
    CONSTRAINT FK_tbgFilial_tbgEmpresa FOREIGN KEY (idEmpresa) REFERENCES dbo.tbgEmpresa (idEmpresa),
    CONSTRAINT FK_tbgFilial_tbgRegional FOREIGN KEY (idRegional) REFERENCES dbo.tbgRegional (idRegional),
    CONSTRAINT FK_tbgFilial_tbgFilialAdministrativa FOREIGN KEY (idFilialAdministrativa)
        REFERENCES dbo.tbgFilialAdministrativa (idFilialAdministrativa)
);
GO
