-- Records a sale: re-checks under lock that the item's place still holds the units, takes them out with a
-- sale movement, inserts the sale and numbers it with its own key unless @cdVenda gives one. The keys come
-- back in @idMovimento and @idVenda. A sale never carries a negative amount: a negative price, discount or
-- charge, or a discount above the sale's total, is refused.
-- @Retorno: 1 done, -1 refused or failed (also returned); refusals are reported only through @Retorno.
CREATE PROCEDURE dbo.SPIslvMovVenda
    @idMovimento INT = NULL OUTPUT,
    @qtMovimento INT = NULL,
    @vlMovimento DECIMAL(18,2) = NULL,
    @idItemLocal INT = NULL,
    @idUsuario INT = NULL,
    @idVenda INT = NULL OUTPUT,
    @cdVenda INT = NULL,
    @dtVenda DATETIME = NULL,
    @idContrato INT = NULL,
    @idPessoaCompra INT = NULL,
    @idLogradouro INT = NULL,
    @nnEndereco VARCHAR(5) = NULL,
    @dsComplemento VARCHAR(100) = NULL,
    @idFormaPagamento INT = NULL,
    @vlItem DECIMAL(18,2) = NULL,
    @vlDesconto DECIMAL(18,2) = NULL,
    @vlCobrado DECIMAL(18,2) = NULL,
    @dsObservacao VARCHAR(MAX) = NULL,
    @idUsuarioVende INT = NULL,
    @cpfSolicitante VARCHAR(11) = NULL,
    @rgSolicitante VARCHAR(20) = NULL,
    @idFilial INT = NULL,
    @cdTelefoneSolicitante VARCHAR(200) = NULL,
    @idTipoVenda INT = NULL,
    @idReserva INT = NULL,
    @cdFoneSMS VARCHAR(12) = NULL,
    @dsEmailSolicitante VARCHAR(100) = NULL,
    @idFuncionarioVendedor INT = NULL,
    @dsPontoRef VARCHAR(80) = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    IF ISNULL(@qtMovimento, 0) <= 0 OR @idItemLocal IS NULL OR @dtVenda IS NULL OR @idPessoaCompra IS NULL
       OR @idFormaPagamento IS NULL OR @idTipoVenda IS NULL OR @idFilial IS NULL OR @idUsuarioVende IS NULL
       OR ISNULL(@vlItem, 0) < 0 OR ISNULL(@vlDesconto, 0) < 0 OR @vlMovimento < 0 OR @vlCobrado < 0
       OR ISNULL(@vlDesconto, 0) > @qtMovimento * ISNULL(@vlItem, 0)
        RETURN @Retorno;

    BEGIN TRY
        BEGIN TRAN;

        IF NOT EXISTS (SELECT 1 FROM dbo.estItemLocal IL WITH (UPDLOCK, HOLDLOCK)
                       WHERE IL.idItemLocal = @idItemLocal AND IL.qtAtual >= @qtMovimento)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            RETURN @Retorno;
        END

        INSERT INTO dbo.estMovimento (idItemLocal, idTipoMovimento, qtMovimento, vlMovimento, dtMovimento, idUsuario)
        VALUES (@idItemLocal, 3, @qtMovimento, @vlMovimento, GETDATE(), @idUsuario);
        SET @idMovimento = SCOPE_IDENTITY();

        UPDATE dbo.estItemLocal SET qtAtual = qtAtual - @qtMovimento WHERE idItemLocal = @idItemLocal;

        INSERT INTO dbo.slvVenda (cdVenda, dtVenda, idContrato, idPessoaCompra, idLogradouro, nnEndereco,
                                  dsComplemento, dsPontoRef, idFormaPagamento, idTipoVenda, idItemLocal, vlItem,
                                  vlDesconto, vlCobrado, vlTotal, dsObservacao, cpfSolicitante, rgSolicitante,
                                  cdTelefoneSolicitante, cdFoneSMS, dsEmailSolicitante, idFilial, idUsuarioVende,
                                  idFuncionarioVendedor, idReserva, idMovimento, flCancelada)
        VALUES (@cdVenda, @dtVenda, @idContrato, @idPessoaCompra, @idLogradouro, @nnEndereco, @dsComplemento,
                @dsPontoRef, @idFormaPagamento, @idTipoVenda, @idItemLocal, ISNULL(@vlItem, 0),
                ISNULL(@vlDesconto, 0), @vlCobrado, @qtMovimento * ISNULL(@vlItem, 0), @dsObservacao,
                @cpfSolicitante, @rgSolicitante, @cdTelefoneSolicitante, @cdFoneSMS, @dsEmailSolicitante,
                @idFilial, @idUsuarioVende, @idFuncionarioVendedor, @idReserva, @idMovimento, 0);
        SET @idVenda = SCOPE_IDENTITY();

        IF @cdVenda IS NULL
            UPDATE dbo.slvVenda SET cdVenda = idVenda WHERE idVenda = @idVenda;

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
