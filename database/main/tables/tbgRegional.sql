-- Regions that group the administrative branches and branches.
CREATE TABLE dbo.tbgRegional (
    idRegional INT IDENTITY(1,1) NOT NULL,
    nmRegional VARCHAR(60) NOT NULL,
    CONSTRAINT PK_tbgRegional PRIMARY KEY (idRegional),
    CONSTRAINT UQ_tbgRegional_nmRegional UNIQUE (nmRegional)
);
GO
