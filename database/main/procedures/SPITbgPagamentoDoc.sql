-- Records one document of a payment with its form, value and observations only (no deposit or card
-- data); its key comes back in @idPagamentoDoc. Callers read no @Retorno: an unknown payment, a document
-- without form or value, or any other failure is raised after the rollback.
CREATE PROCEDURE dbo.SPITbgPagamentoDoc
    @idPagamentoDoc INT = NULL OUTPUT,
    @idPagamento INT = NULL,
    @idFormaPagamento INT = NULL,
    @vlPagamento DECIMAL(19,2) = NULL,
    @dsObservacoes VARCHAR(MAX) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF NOT EXISTS (SELECT 1 FROM dbo.tbgPagamento P WHERE P.idPagamento = @idPagamento)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Pagamento não encontrado para o documento.', 16, 1);
        END
        IF @idFormaPagamento IS NULL OR @vlPagamento IS NULL
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Documento sem forma de pagamento ou sem valor.', 16, 1);
        END
        IF @vlPagamento < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Um documento de pagamento não pode ter valor negativo.', 16, 1);
        END
        IF LEN(@dsObservacoes) > 150
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Observações do documento com mais de 150 caracteres.', 16, 1);
        END

        INSERT INTO dbo.tbgPagamentoDoc (idPagamento, idFormaPagamento, vlPagamento, dsObservacoes)
        VALUES (@idPagamento, @idFormaPagamento, @vlPagamento, @dsObservacoes);
        SET @idPagamentoDoc = SCOPE_IDENTITY();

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
