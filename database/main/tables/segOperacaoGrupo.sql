-- Operations granted (or denied, by the group's flExclusao) to the members of a group.
CREATE TABLE dbo.segOperacaoGrupo (
    idGrupo INT NOT NULL,
    idOperacao INT NOT NULL,
    CONSTRAINT PK_segOperacaoGrupo PRIMARY KEY (idGrupo, idOperacao),
    CONSTRAINT FK_segOperacaoGrupo_segGrupo FOREIGN KEY (idGrupo) REFERENCES dbo.segGrupo (idGrupo),
    CONSTRAINT FK_segOperacaoGrupo_segOperacao FOREIGN KEY (idOperacao)
        REFERENCES dbo.segOperacao (idOperacao)
);
GO
