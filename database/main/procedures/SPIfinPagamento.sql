-- Records a payment received through the gateway; its key comes back in @idPagamento. Callers read no
-- @Retorno: a payment without date, value or type, or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPIfinPagamento
    @idPagamento INT = NULL OUTPUT,
    @dtPagamento DATETIME = NULL,
    @vlPagamento DECIMAL(19,2) = NULL,
    @idUsuario INT = NULL,
    @idTipoPagamento INT = NULL,
    @dsPagamento VARCHAR(100) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF @dtPagamento IS NULL OR @vlPagamento IS NULL OR @idTipoPagamento IS NULL
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Pagamento sem data, valor ou tipo.', 16, 1);
        END
        IF @vlPagamento < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Um pagamento não pode ter valor negativo.', 16, 1);
        END

        INSERT INTO dbo.finPagamento (dtPagamento, vlPagamento, idUsuario, idTipoPagamento, dsPagamento)
        VALUES (@dtPagamento, @vlPagamento, @idUsuario, @idTipoPagamento, @dsPagamento);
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
