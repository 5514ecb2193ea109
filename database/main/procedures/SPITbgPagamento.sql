-- Records a payment of settled invoices (its date, whole amount and user); its key comes back in
-- @idPagamento. Callers read no @Retorno: a failure is raised after the rollback.
CREATE PROCEDURE dbo.SPITbgPagamento
    @idPagamento INT = NULL OUTPUT,
    @dtPagamento DATETIME = NULL,
    @vlPagamento DECIMAL(19,2) = NULL,
    @idUsuario INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF @dtPagamento IS NULL OR @vlPagamento IS NULL
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Pagamento sem data ou sem valor.', 16, 1);
        END
        IF @vlPagamento < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Um pagamento não pode ter valor negativo.', 16, 1);
        END

        INSERT INTO dbo.tbgPagamento (dtPagamento, vlPagamento, idUsuario)
        VALUES (@dtPagamento, @vlPagamento, @idUsuario);
        SET @idPagamento = SCOPE_IDENTITY();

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
