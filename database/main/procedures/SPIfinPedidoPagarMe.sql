-- Stores an order created at the payment gateway for an invoice, with the JSON sent and the gateway's
-- answer. An order without its id, or for an unknown invoice, raises an error; so does an id, a status or
-- a link longer than its column, which is never stored cut (a cut link or id is a wrong one). The order
-- may be stored without status and link: its id and invoice are what the monitoring consults it by.
CREATE PROCEDURE dbo.SPIfinPedidoPagarMe
    @idPedido INT = NULL OUTPUT,
    @cdPedido VARCHAR(500) = NULL,
    @dtPedido DATETIME = NULL,
    @dsStatus VARCHAR(500) = NULL,
    @idFatura INT = NULL,
    @dsLinkPagamento VARCHAR(MAX) = NULL,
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
    IF LEN(@cdPedido) > 30 OR LEN(@dsStatus) > 30 OR LEN(@dsLinkPagamento) > 250
    BEGIN
        SET @Retorno = -1;
        RAISERROR('O código, o status ou o link do pedido do gateway é mais longo do que se pode gravar.', 16, 1);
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
