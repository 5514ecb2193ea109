-- Administrative branches: each answers for the branches of one region.
CREATE TABLE dbo.tbgFilialAdministrativa (
    idFilialAdministrativa INT IDENTITY(1,1) NOT NULL,
    nmFilialAdministrativa VARCHAR(60) NOT NULL,
    idRegional INT NOT NULL,
    CONSTRAINT PK_tbgFilialAdministrativa PRIMARY KEY (idFilialAdministrativa),
    CONSTRAINT UQ_tbgFilialAdministrativa_nm UNIQUE (nmFilialAdministrativa),
    CONSTRAINT FK_tbgFilialAdministrativa_tbgRegional FOREIGN KEY (idRegional)
        REFERENCES dbo.tbgRegional (idRegional)
);
GO
