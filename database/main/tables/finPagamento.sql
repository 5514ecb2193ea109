-- Payments received through the payment gateway: when, how much, under which user and payment type
-- (finTipoPagamento), with a description of the gateway's payment method.
CREATE TABLE dbo.finPagamento (
    idPagamento INT IDENTITY(1,1) NOT NULL,
    dtPagamento DATETIME NOT NULL,
    vlPagamento DECIMAL(19,2) NOT NULL,
    idUsuario INT NULL,
    idTipoPagamento INT NOT NULL,
    dsPagamento VARCHAR(100) NULL,
    CONSTRAINT PK_finPagamento PRIMARY KEY (idPagamento),
    CONSTRAINT FK_finPagamento_finTipoPagamento FOREIGN KEY (idTipoPagamento)
        REFERENCES dbo.finTipoPagamento (idTipoPagamento)
);
GO
