-- One row per successful login: who, into which system and version, and when.
CREATE TABLE dbo.segConexao (
    idConexao INT IDENTITY(1,1) NOT NULL,
    idPessoa INT NOT NULL,
    nmLogin VARCHAR(50) NOT NULL,
    nmSistema VARCHAR(50) NULL,
    nnVersao VARCHAR(20) NULL,
    dtConexao DATETIME NOT NULL DEFAULT (GETDATE()),
    CONSTRAINT PK_segConexao PRIMARY KEY (idConexao),
    CONSTRAINT FK_segConexao_segUsuario FOREIGN KEY (idPessoa) REFERENCES dbo.segUsuario (idPessoa)
);
GO
CREATE INDEX IX_segConexao_idPessoa ON dbo.segConexao (idPessoa, dtConexao);
GO
