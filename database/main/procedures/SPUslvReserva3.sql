-- Alters an open reservation; its number and status stay (the status changes only by the cancel and by
-- the rental made from it). @idUsuarioReserva becomes the user who altered it.
-- @Retorno: 1 done; -1 (nothing written) when the reservation is missing or no longer 'ABERTA', or when
-- its contract has another open reservation.
CREATE PROCEDURE dbo.SPUslvReserva3
    @idReserva INT = NULL OUTPUT,
    @cdReserva INT = NULL,
    @dtReserva DATETIME = NULL,
    @dtAvisada DATETIME = NULL,
    @idItemLocal INT = NULL,
    @qtItem INT = 1,
    @idContrato INT = NULL,
    @idPessoaReserva INT = NULL,
    @idLogradouro INT = NULL,
    @nnEndereco VARCHAR(5) = NULL,
    @dsComplemento VARCHAR(100) = NULL,
    @dsTelefone VARCHAR(20) = NULL,
    @dsObservacao VARCHAR(100) = NULL,
    @idUsuarioReserva INT = NULL,
    @cdStatus VARCHAR(15) = NULL,
    @cpfSolicitante VARCHAR(11) = NULL,
    @rgSolicitante VARCHAR(20) = NULL,
    @idFilial INT = NULL,
    @idTipoReserva INT = 0,
    @qtdMesesLocacao INT = NULL,
    @Retorno INT = NULL OUTPUT
AS
BEGIN
    SET NOCOUNT ON;
    SET @Retorno = -1;

    BEGIN TRY
        BEGIN TRAN;

        IF @dtReserva IS NULL
           OR NOT EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                          WHERE R.idReserva = @idReserva AND R.cdStatus = 'ABERTA')
           OR EXISTS (SELECT 1 FROM dbo.slvReserva R WITH (UPDLOCK, HOLDLOCK)
                      WHERE R.idContrato = @idContrato AND R.cdStatus = 'ABERTA' AND R.idReserva <> @idReserva)
        BEGIN
            -- Nothing written yet: ending the transaction with a commit keeps a caller's own one open.
            COMMIT TRAN;
            SET @Retorno = -1;
            RETURN @Retorno;
        END

        UPDATE dbo.slvReserva
        SET dtReserva = @dtReserva, dtAvisada = @dtAvisada, idItemLocal = @idItemLocal, qtItem = ISNULL(@qtItem, 1),
            idContrato = @idContrato, idPessoaReserva = @idPessoaReserva, idLogradouro = @idLogradouro,
            nnEndereco = @nnEndereco, dsComplemento = @dsComplemento, dsTelefone = @dsTelefone,
            dsObservacao = @dsObservacao, idUsuarioReserva = @idUsuarioReserva, cpfSolicitante = @cpfSolicitante,
            rgSolicitante = @rgSolicitante, idFilial = @idFilial, idTipoReserva = ISNULL(@idTipoReserva, 0),
            qtdMesesLocacao = @qtdMesesLocacao
        WHERE idReserva = @idReserva;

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
