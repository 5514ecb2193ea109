-- Branches a user may work at (and see in lists restricted by branch).
CREATE TABLE dbo.segVisibilidadeFilial (
    idUsuario INT NOT NULL,
    idFilial INT NOT NULL,
    CONSTRAINT PK_segVisibilidadeFilial PRIMARY KEY (idUsuario, idFilial),
    CONSTRAINT FK_segVisibilidadeFilial_segUsuario FOREIGN KEY (idUsuario)
        REFERENCES dbo.segUsuario (idPessoa),
    CONSTRAINT FK_segVisibilidadeFilial_tbgFilial FOREIGN KEY (idFilial) REFERENCES dbo.tbgFilial (idFilial)
);
GO
CREATE INDEX IX_segVisibilidadeFilial_idFilial ON dbo.segVisibilidadeFilial (idFilial);
GO
