-- Links a gateway payment to the invoice it settled, with the value paid and the stored order that paid it
-- (@idPedido); its key comes back in @idFaturaPagamento. An order settles once: a second settlement by the
-- same order, even after a reversal, is refused. Callers read no @Retorno: an unknown invoice or payment, a
-- negative value, an order that settled already, or any other failure, is raised after the rollback.
CREATE PROCEDURE dbo.SPIfinFaturaPagamento
    @idFaturaPagamento INT = NULL OUTPUT,
    @idFatura INT = NULL,
    @idPagamento INT = NULL,
    @vlPago DECIMAL(19,2) = NULL,
    @idEstorno INT = NULL,
    @Retorno INT = NULL OUTPUT,
    @idPedido INT = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;
        IF NOT EXISTS (SELECT 1 FROM dbo.cntFatura F WHERE F.idFatura = @idFatura)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Fatura não encontrada para o pagamento.', 16, 1);
        END
        IF NOT EXISTS (SELECT 1 FROM dbo.finPagamento P WHERE P.idPagamento = @idPagamento)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Pagamento não encontrado para a fatura.', 16, 1);
        END
        IF @vlPago < 0
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Um pagamento não pode ter valor negativo.', 16, 1);
        END
        IF @idPedido IS NOT NULL
           AND EXISTS (SELECT 1 FROM dbo.finFaturaPagamento FP WITH (UPDLOCK, HOLDLOCK)
                       WHERE FP.idPedido = @idPedido)
        BEGIN
            SET @Retorno = -1;
            RAISERROR('Este pedido da PagarMe já baixou uma fatura: um pedido não baixa duas vezes.', 16, 1);
        END

        INSERT INTO dbo.finFaturaPagamento (idFatura, idPagamento, vlPago, idEstorno, idPedido)
        VALUES (@idFatura, @idPagamento, ISNULL(@vlPago, 0), @idEstorno, @idPedido);
        SET @idFaturaPagamento = SCOPE_IDENTITY();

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
