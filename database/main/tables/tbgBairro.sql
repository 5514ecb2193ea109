-- Neighbourhoods of a city.
CREATE TABLE dbo.tbgBairro (
    idBairro INT IDENTITY(1,1) NOT NULL,
    nmBairro VARCHAR(60) NOT NULL,
    idCidade INT NOT NULL,
    flHomologado BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_tbgBairro PRIMARY KEY (idBairro),
    CONSTRAINT FK_tbgBairro_tbgCidade FOREIGN KEY (idCidade) REFERENCES dbo.tbgCidade (idCidade)
);
GO
CREATE INDEX IX_tbgBairro_idCidade ON dbo.tbgBairro (idCidade, nmBairro);
GO
