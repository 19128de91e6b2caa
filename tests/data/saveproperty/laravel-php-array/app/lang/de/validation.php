<?php

return array(

	/*
	|--------------------------------------------------------------------------
	| Validierungstexte
	|--------------------------------------------------------------------------
	*/

	"accepted"   => "Das Feld :attribute muss akzeptiert werden.",
	"between"    => array(
		"numeric" => "Der Wert von :attribute muss zwischen :min und :max liegen.",
		"string"  => "Die Länge von :attribute muss zwischen :min und :max Zeichen liegen.",
	),
	"confirmed"  => "Die Bestätigung von :attribute stimmt nicht überein.",
	'custom'     => array(
		'email' => array('required' => "Wir brauchen Ihre E-Mail-Adresse!",),
	),

);
