-- Sets the total price of an item for a number of instalments: the row of that item and number is
-- updated, or inserted when there is none; its key comes back in @idParcelamento (the value passed in is
-- not read). Callers read no @Retorno: an unknown item, a number below 1, a missing or negative price, or
-- any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPestItemParcela
    @idParcelamento INT = NULL OUTPUT,
    @idItem INT = NULL,
    @qtdParcela INT = NULL,
    @vlTotal DECIMAL(18,2) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF NOT EXISTS (SELECT 1 FROM dbo.estItem WHERE idItem = @idItem)
           OR ISNULL(@qtdParcela, 0) < 1 OR @vlTotal IS NULL OR @vlTotal < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Item, quantidade de parcelas ou valor inválido para o parcelamento.', 16, 1);
        END

        SET @idParcelamento = NULL;
        SELECT @idParcelamento = P.idParcelamento
        FROM dbo.estItemParcela P WITH (UPDLOCK, HOLDLOCK)
        WHERE P.idItem = @idItem AND P.qtdParcela = @qtdParcela;

        IF @idParcelamento IS NULL
        BEGIN
            INSERT INTO dbo.estItemParcela (idItem, qtdParcela, vlTotal) VALUES (@idItem, @qtdParcela, @vlTotal);
            SET @idParcelamento = SCOPE_IDENTITY();
        END
        ELSE
            UPDATE dbo.estItemParcela SET vlTotal = @vlTotal WHERE idParcelamento = @idParcelamento;

        COMMIT TRAN;
        SET @Retorno = 1;
    END TRY
    BEGIN CATCH
        IF @@TRANCOUNT > 0
            ROLLBACK TRAN;
        SET @Retorno = -1;
        THROW;
    END CATCH

    RETURN @Retorno;
END
GO
