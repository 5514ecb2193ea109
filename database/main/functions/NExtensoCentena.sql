-- A number from 0 to 999 in Portuguese words ('cem', 'cento e um', 'dezessete'); empty for 0.
CREATE FUNCTION dbo.NExtensoCentena (@n INT)
RETURNS VARCHAR(200)
AS
BEGIN
    DECLARE @c INT;
    DECLARE @d INT;
    DECLARE @u INT;
    DECLARE @texto VARCHAR(200);
    DECLARE @resto VARCHAR(100);
    IF @n = 100
        RETURN 'cem';
    SET @c = @n / 100;
    SET @d = (@n % 100) / 10;
    SET @u = @n % 10;
    SET @texto = CASE @c WHEN 1 THEN 'cento' WHEN 2 THEN 'duzentos' WHEN 3 THEN 'trezentos'
                         WHEN 4 THEN 'quatrocentos' WHEN 5 THEN 'quinhentos' WHEN 6 THEN 'seiscentos'
                         WHEN 7 THEN 'setecentos' WHEN 8 THEN 'oitocentos' WHEN 9 THEN 'novecentos' ELSE '' END;
    IF @d = 1
        SET @resto = CASE @u WHEN 0 THEN 'dez' WHEN 1 THEN 'onze' WHEN 2 THEN 'doze' WHEN 3 THEN 'treze'
                             WHEN 4 THEN 'quatorze' WHEN 5 THEN 'quinze' WHEN 6 THEN 'dezesseis'
                             WHEN 7 THEN 'dezessete' WHEN 8 THEN 'dezoito' ELSE 'dezenove' END;
    ELSE
    BEGIN
        SET @resto = CASE @d WHEN 2 THEN 'vinte' WHEN 3 THEN 'trinta' WHEN 4 THEN 'quarenta'
                             WHEN 5 THEN 'cinquenta' WHEN 6 THEN 'sessenta' WHEN 7 THEN 'setenta'
                             WHEN 8 THEN 'oitenta' WHEN 9 THEN 'noventa' ELSE '' END;
        IF @u > 0
            SET @resto = @resto + CASE WHEN @resto = '' THEN '' ELSE ' e ' END
                         + CASE @u WHEN 1 THEN 'um' WHEN 2 THEN 'dois' WHEN 3 THEN 'três' WHEN 4 THEN 'quatro'
                                   WHEN 5 THEN 'cinco' WHEN 6 THEN 'seis' WHEN 7 THEN 'sete' WHEN 8 THEN 'oito'
                                   ELSE 'nove' END;
    END
    IF @texto <> '' AND @resto <> ''
        RETURN @texto + ' e ' + @resto;
    RETURN @texto + @resto;
END
GO
