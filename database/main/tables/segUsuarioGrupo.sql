-- Membership of users in groups.
CREATE TABLE dbo.segUsuarioGrupo (
    idPessoa INT NOT NULL,
    idGrupo INT NOT NULL,
    CONSTRAINT PK_segUsuarioGrupo PRIMARY KEY (idPessoa, idGrupo),
    CONSTRAINT FK_segUsuarioGrupo_segUsuario FOREIGN KEY (idPessoa) REFERENCES dbo.segUsuario (idPessoa),
    CONSTRAINT FK_segUsuarioGrupo_segGrupo FOREIGN KEY (idGrupo) REFERENCES dbo.segGrupo (idGrupo)
);
GO
CREATE INDEX IX_segUsuarioGrupo_idGrupo ON dbo.segUsuarioGrupo (idGrupo);
GO
