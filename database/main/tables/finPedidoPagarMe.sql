-- Orders created at the payment gateway, one row per order; an invoice whose link was generated again has
-- several, its latest (highest dtPedido) being its current link and order.
CREATE TABLE dbo.finPedidoPagarMe (
    idPedido INT IDENTITY(1,1) NOT NULL,
    cdPedido VARCHAR(30) NOT NULL,
    dtPedido DATETIME NOT NULL,
    dsStatus VARCHAR(30) NULL,
    idFatura INT NOT NULL,
    dsLinkPagamento VARCHAR(250) NULL,
    dsJsonEnvio VARCHAR(MAX) NULL,
    dsJsonRetorno VARCHAR(MAX) NULL,
    idUsuario INT NOT NULL,
    flAmbienteDeProducao BIT NOT NULL DEFAULT 0,
    CONSTRAINT PK_finPedidoPagarMe PRIMARY KEY (idPedido),
    CONSTRAINT FK_finPedidoPagarMe_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura)
);
GO
CREATE INDEX IX_finPedidoPagarMe_idFatura ON dbo.finPedidoPagarMe (idFatura, dtPedido);
GO
