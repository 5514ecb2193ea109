-- An amount in reais written out in Portuguese: 'zero reais', 'um real e um centavo', 'cento e um reais e
-- cinquenta centavos', 'mil reais', 'dois milhões de reais'. Cents are rounded; Null stays Null.
CREATE FUNCTION dbo.NExtenso (@valor DECIMAL(18,2))
RETURNS VARCHAR(500)
AS
BEGIN
    DECLARE @inteiro BIGINT;
    DECLARE @centavos INT;
    DECLARE @grupo INT;
    DECLARE @nivel INT;
    DECLARE @parte VARCHAR(200);
    DECLARE @texto VARCHAR(500);
    DECLARE @restante BIGINT;
    DECLARE @ultimo INT;
    IF @valor IS NULL
        RETURN NULL;
    SET @inteiro = FLOOR(ABS(@valor));
    SET @centavos = ROUND((ABS(@valor) - @inteiro) * 100, 0);
    SET @texto = '';
    SET @restante = @inteiro;
    SET @nivel = 0;
    -- Groups of three digits from the right: units, thousands, millions, billions.
    WHILE @restante > 0
    BEGIN
        SET @grupo = @restante % 1000;
        IF @grupo > 0
        BEGIN
            SET @parte = CASE WHEN @nivel = 1 AND @grupo = 1 THEN 'mil'
                              ELSE dbo.NExtensoCentena(@grupo)
                                   + CASE @nivel WHEN 1 THEN ' mil'
                                                 WHEN 2 THEN CASE WHEN @grupo = 1 THEN ' milhão' ELSE ' milhões' END
                                                 WHEN 3 THEN CASE WHEN @grupo = 1 THEN ' bilhão' ELSE ' bilhões' END
                                                 ELSE '' END END;
            IF @texto = ''
                SET @texto = @parte;
            ELSE
                -- 'e' before a last group below a hundred or of whole hundreds.
                SET @texto = @parte + CASE WHEN @ultimo < 100 OR @ultimo % 100 = 0 THEN ' e ' ELSE ' ' END + @texto;
            SET @ultimo = @grupo;
        END
        SET @restante = @restante / 1000;
        SET @nivel = @nivel + 1;
    END
    IF @inteiro = 1
        SET @texto = 'um real';
    ELSE IF @inteiro > 1
        SET @texto = @texto + CASE WHEN @inteiro % 1000000 = 0 THEN ' de reais' ELSE ' reais' END;
    IF @centavos > 0
        SET @texto = @texto + CASE WHEN @texto = '' THEN '' ELSE ' e ' END + dbo.NExtensoCentena(@centavos)
                     + CASE WHEN @centavos = 1 THEN ' centavo' ELSE ' centavos' END;
    IF @texto = ''
        SET @texto = 'zero reais';
    RETURN @texto;
END
GO
