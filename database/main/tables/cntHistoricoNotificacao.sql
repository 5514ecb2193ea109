-- Readings of a contract's notifications: which user read the notification of which kind, about which
-- rental, and when.
CREATE TABLE dbo.cntHistoricoNotificacao (
    idHistoricoNotificacao INT IDENTITY(1,1) NOT NULL,
    idContrato INT NOT NULL,
    idLocacao INT NULL,
    idUsuarioLer INT NOT NULL,
    dtLeitura DATETIME NOT NULL DEFAULT (GETDATE()),
    idTipo INT NOT NULL,
    CONSTRAINT PK_cntHistoricoNotificacao PRIMARY KEY (idHistoricoNotificacao),
    CONSTRAINT FK_cntHistoricoNotificacao_cntContrato FOREIGN KEY (idContrato) REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_cntHistoricoNotificacao_slvLocacao FOREIGN KEY (idLocacao) REFERENCES dbo.slvLocacao (idLocacao),
    CONSTRAINT FK_cntHistoricoNotificacao_segUsuario FOREIGN KEY (idUsuarioLer) REFERENCES dbo.segUsuario (idPessoa),
    CONSTRAINT FK_cntHistoricoNotificacao_cntTipoNotificacao FOREIGN KEY (idTipo)
        REFERENCES dbo.cntTipoNotificacao (idTipo)
);
GO
CREATE INDEX IX_cntHistoricoNotificacao_dtLeitura ON dbo.cntHistoricoNotificacao (dtLeitura, idTipo);
GO
