-- User groups. flExclusao 0: the group grants its operations; 1: it denies them (a denial wins).
CREATE TABLE dbo.segGrupo (
    idGrupo INT IDENTITY(1,1) NOT NULL,
    nmGrupo VARCHAR(60) NOT NULL,
    flExclusao BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_segGrupo PRIMARY KEY (idGrupo),
    CONSTRAINT UQ_segGrupo_nmGrupo UNIQUE (nmGrupo)
);
GO
