-- The invoice each gateway payment settled and the value it paid; idPedido is the stored gateway order
-- that paid it (an order settles once, reversed or not); idEstorno is the reversal (cntEstorno) that
-- undid that settlement, Null while it stands.
CREATE TABLE dbo.finFaturaPagamento (
    idFaturaPagamento INT IDENTITY(1,1) NOT NULL,
    idFatura INT NOT NULL,
    idPagamento INT NOT NULL,
    vlPago DECIMAL(19,2) NOT NULL,
    idEstorno INT NULL,
    idPedido INT NULL,
    CONSTRAINT PK_finFaturaPagamento PRIMARY KEY (idFaturaPagamento),
    CONSTRAINT FK_finFaturaPagamento_cntFatura FOREIGN KEY (idFatura) REFERENCES dbo.cntFatura (idFatura),
    CONSTRAINT FK_finFaturaPagamento_finPagamento FOREIGN KEY (idPagamento)
        REFERENCES dbo.finPagamento (idPagamento),
    CONSTRAINT FK_finFaturaPagamento_cntEstorno FOREIGN KEY (idEstorno) REFERENCES dbo.cntEstorno (idEstorno),
    CONSTRAINT FK_finFaturaPagamento_finPedidoPagarMe FOREIGN KEY (idPedido)
        REFERENCES dbo.finPedidoPagarMe (idPedido)
);
GO
CREATE INDEX IX_finFaturaPagamento_idFatura ON dbo.finFaturaPagamento (idFatura, idEstorno);
GO
CREATE INDEX IX_finFaturaPagamento_idPedido ON dbo.finFaturaPagamento (idPedido);
GO
