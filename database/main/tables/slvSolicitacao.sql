-- Requests to exclude a rental (idLocacao) or a sale (idVenda), decided by a manager. dtAtendida stays
-- Null while the request waits; dsAtendimento holds the reason of a refusal. A granted request keeps
-- its row and its key after the rental or sale is gone, so there is no foreign key on either.
CREATE TABLE dbo.slvSolicitacao (
    idSolicitacao INT IDENTITY(1,1) NOT NULL,
    idLocacao INT NULL,
    idVenda INT NULL,
    idUsuarioSolicita INT NOT NULL,
    dtSolicitacao DATETIME NOT NULL,
    dsMotivo VARCHAR(MAX) NOT NULL,
    idStatus INT NOT NULL,
    idUsuarioAtende INT NULL,
    dtAtendida DATETIME NULL,
    dsAtendimento VARCHAR(MAX) NULL,
    CONSTRAINT PK_slvSolicitacao PRIMARY KEY (idSolicitacao),
    CONSTRAINT FK_slvSolicitacao_slvStatusSolicitacao FOREIGN KEY (idStatus)
        REFERENCES dbo.slvStatusSolicitacao (idStatus)
);
GO
CREATE INDEX IX_slvSolicitacao_idLocacao ON dbo.slvSolicitacao (idLocacao, idSolicitacao);
GO
CREATE INDEX IX_slvSolicitacao_idVenda ON dbo.slvSolicitacao (idVenda, idSolicitacao);
GO
