-- History lines of a rental (idLocacao) or a sale (idVenda): one upper-case line per action, with the
-- user who did it and the moment the line was written.
CREATE TABLE dbo.slvHistorico (
    idHistorico INT IDENTITY(1,1) NOT NULL,
    dtHistorico DATETIME NOT NULL DEFAULT (GETDATE()),
    dsHistorico VARCHAR(500) NOT NULL,
    idUsuario INT NOT NULL,
    idLocacao INT NULL,
    idVenda INT NULL,
    CONSTRAINT PK_slvHistorico PRIMARY KEY (idHistorico),
    CONSTRAINT FK_slvHistorico_segUsuario FOREIGN KEY (idUsuario) REFERENCES dbo.segUsuario (idPessoa)
);
GO
CREATE INDEX IX_slvHistorico_idLocacao ON dbo.slvHistorico (idLocacao, dtHistorico);
GO
CREATE INDEX IX_slvHistorico_idVenda ON dbo.slvHistorico (idVenda, dtHistorico);
GO
