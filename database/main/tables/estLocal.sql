-- Stock places, each in a branch. qtRedutor is the quantity out that the place's performance allows
-- before its branch's rent allowance is held back; none counts as 0.
CREATE TABLE dbo.estLocal (
    idLocal INT IDENTITY(1,1) NOT NULL,
    nmLocal VARCHAR(60) NOT NULL,
    idFilial INT NOT NULL,
    flDesativado BIT NOT NULL DEFAULT 0,
    qtRedutor INT NULL,
    CONSTRAINT PK_estLocal PRIMARY KEY (idLocal),
    CONSTRAINT FK_estLocal_tbgFilial FOREIGN KEY (idFilial) REFERENCES dbo.tbgFilial (idFilial)
);
GO
