-- Sales of an item of the care-equipment module to a buyer, with or without a plan contract. cdVenda is
-- the sale's number (its idVenda unless given); idMovimento the stock movement that took the item out,
-- idItemLocal the item at its place as sold. vlItem is the unit price, vlDesconto the discount given,
-- vlCobrado the amount charged once invoiced; vlTotal (the value before the discount) and qtParcelas
-- (its number of invoices) are set when the invoices are launched. Sales recorded before the sale types
-- and payment forms were kept may lack them. A cancelled sale keeps its row with flCancelada = 1 and
-- who, when, why and at which branch.
CREATE TABLE dbo.slvVenda (
    idVenda INT IDENTITY(1,1) NOT NULL,
    cdVenda INT NULL,
    dtVenda DATETIME NOT NULL,
    idContrato INT NULL,
    idPessoaCompra INT NOT NULL,
    idLogradouro INT NULL,
    nnEndereco VARCHAR(10) NULL,
    dsComplemento VARCHAR(100) NULL,
    dsPontoRef VARCHAR(80) NULL,
    idFormaPagamento INT NULL,
    idTipoVenda INT NULL,
    idItemLocal INT NULL,
    vlItem DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlDesconto DECIMAL(18,2) NOT NULL DEFAULT 0,
    vlCobrado DECIMAL(18,2) NULL,
    vlTotal DECIMAL(18,2) NULL,
    qtParcelas INT NULL,
    dsObservacao VARCHAR(MAX) NULL,
    cpfSolicitante VARCHAR(11) NULL,
    rgSolicitante VARCHAR(20) NULL,
    cdTelefoneSolicitante VARCHAR(200) NULL,
    cdFoneSMS VARCHAR(12) NULL,
    dsEmailSolicitante VARCHAR(100) NULL,
    idFilial INT NOT NULL,
    idUsuarioVende INT NULL,
    idFuncionarioVendedor INT NULL,
    idReserva INT NULL,
    idMovimento INT NULL,
    flCancelada BIT NOT NULL DEFAULT 0,
    idUsuarioCancela INT NULL,
    dtCancelamento DATETIME NULL,
    dsMotivoCancelamento VARCHAR(500) NULL,
    idFilialCancela INT NULL,
    idUsuarioEmiteCupom INT NULL,
    dtEmissaoCupom DATETIME NULL,
    CONSTRAINT PK_slvVenda PRIMARY KEY (idVenda),
    CONSTRAINT UQ_slvVenda_cdVenda UNIQUE (cdVenda),
    CONSTRAINT FK_slvVenda_cntContrato FOREIGN KEY (idContrato) REFERENCES dbo.cntContrato (idContrato),
    CONSTRAINT FK_slvVenda_Compra FOREIGN KEY (idPessoaCompra) REFERENCES dbo.tbgPessoa (idPessoa),
    CONSTRAINT FK_slvVenda_tbgFormaPagamento FOREIGN KEY (idFormaPagamento)
        REFERENCES dbo.tbgFormaPagamento (idFormaPagamento),
    CONSTRAINT FK_slvVenda_slvTipoVenda FOREIGN KEY (idTipoVenda) REFERENCES dbo.slvTipoVenda (idTipoVenda),
    CONSTRAINT FK_slvVenda_tbgFilial FOREIGN KEY (idFilial) REFERENCES dbo.tbgFilial (idFilial),
    CONSTRAINT FK_slvVenda_estMovimento FOREIGN KEY (idMovimento) REFERENCES dbo.estMovimento (idMovimento)
);
GO
CREATE INDEX IX_slvVenda_idPessoaCompra ON dbo.slvVenda (idPessoaCompra);
GO
CREATE INDEX IX_slvVenda_idContrato ON dbo.slvVenda (idContrato);
GO
