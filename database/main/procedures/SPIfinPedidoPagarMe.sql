-- Stores an order created at the payment gateway for an invoice, with the JSON sent and the gateway's
-- answer. An order without its id, or for an unknown invoice, raises an error.
CREATE PROCEDURE dbo.SPIfinPedidoPagarMe
    @idPedido INT = NULL OUTPUT,
    @cdPedido VARCHAR(30) = NULL,
    @dtPedido DATETIME = NULL,
    @dsStatus VARCHAR(30) = NULL,
    @idFatura INT = NULL,
    @dsLinkPagamento VARCHAR(250) = NULL,
    @dsJsonEnvio VARCHAR(MAX) = NULL,
    @dsJsonRetorno VARCHAR(MAX) = NULL,
    @idUsuario INT = NULL,
    @flAmbienteDeProducao BIT = 0,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    IF ISNULL(RTRIM(@cdPedido), '') = ''
    BEGIN
        SET @Retorno = -1;
        RAISERROR('Pedido do gateway sem o seu código.', 16, 1);
        RETURN @Retorno;
    END
    IF NOT EXISTS (SELECT 1 FROM dbo.cntFatura WHERE idFatura = @idFatura)
    BEGIN
        SET @Retorno = -1;
        RAISERROR('Fatura do pedido do gateway não encontrada.', 16, 1);
        RETURN @Retorno;
    END

    BEGIN TRY
        BEGIN TRAN;
        INSERT INTO dbo.finPedidoPagarMe (cdPedido, dtPedido, dsStatus, idFatura, dsLinkPagamento, dsJsonEnvio,
                                          dsJsonRetorno, idUsuario, flAmbienteDeProducao)
        VALUES (@cdPedido, ISNULL(@dtPedido, GETDATE()), @dsStatus, @idFatura, @dsLinkPagamento, @dsJsonEnvio,
                @dsJsonRetorno, @idUsuario, ISNULL(@flAmbienteDeProducao, 0));
        SET @idPedido = SCOPE_IDENTITY();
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
