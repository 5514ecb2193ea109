-- The total price of an item sold in a number of instalments; one row per item and number.
CREATE TABLE dbo.estItemParcela (
    idParcelamento INT IDENTITY(1,1) NOT NULL,
    idItem INT NOT NULL,
    qtdParcela INT NOT NULL,
    vlTotal DECIMAL(18,2) NOT NULL,
    CONSTRAINT PK_estItemParcela PRIMARY KEY (idParcelamento),
    CONSTRAINT UQ_estItemParcela UNIQUE (idItem, qtdParcela),
    CONSTRAINT FK_estItemParcela_estItem FOREIGN KEY (idItem) REFERENCES dbo.estItem (idItem)
);
GO
